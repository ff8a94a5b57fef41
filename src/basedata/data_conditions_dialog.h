#pragma once

#include "basedata/data_conditions.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QTableView;

namespace tovrel {
class Dialogs;
struct RunState;
class WorkFolder;
} // namespace tovrel

namespace tovrel::basedata {

class DataConditionsGrid;

// What the data-conditions dialog works with.
struct DataConditionsContext {
    localtable::LocalTables& tables;
    RunState& state;              // its `tovrel` is disabled while the dialog is open
    db::Connections& connections; // the QC connection (nhnd) takes the change log
    const WorkFolder& work;
    Dialogs& dialogs;
    QString iconFolder;
};

// The data-conditions dialog (form "ss", caption "자료 조건", no title bar): the water
// source and correction scale, the W1 : W2 ratio, the two dilution factors and the
// per-material values of unit 1, edited in the local pp1 and etc1. Every edit stays in the
// tables' buffers; only the exit button stores and commits. Esc and closing from outside
// do nothing.
class DataConditionsDialog final : public QDialog {
public:
    static inline const QString kCaption = QStringLiteral("자료 조건");

    // Opens the local work tables when they are not open (throws TableError when one is
    // missing) and disables the main screen.
    DataConditionsDialog(DataConditionsContext context, QWidget* parent = nullptr);
    ~DataConditionsDialog() override;

    // The exit button: stores the options, commits pp1 and etc1, closes.
    void pressExit();

    QAbstractButton* option(const QString& objectName) const;
    QLineEdit* box(const QString& field) const;
    QTableView& grid() const { return *m_grid; }

    void reject() override {} // no cancel: Esc does nothing

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* addBox(const QString& field, int maxValue, bool onEtc);
    void showOptions(const WaterOptions& options);
    WaterOptions chosenOptions() const;
    void setMainScreenEnabled(bool enabled);

    DataConditionsContext m_ctx;
    DataConditions m_conditions;
    QButtonGroup* m_source = nullptr;
    QButtonGroup* m_scale = nullptr;
    DataConditionsGrid* m_model = nullptr;
    QTableView* m_grid = nullptr;
    bool m_leaving = false;
};

// Ctrl+Alt+Y: holds the dialog open until its exit button.
void openDataConditionsDialog(DataConditionsContext context, QWidget* parent);

} // namespace tovrel::basedata
