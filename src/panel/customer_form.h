#pragma once

#include "panel/customer_report.h"

#include <QDate>
#include <QDialog>

class QComboBox;

namespace tovrel {
class Dialogs;
class WorkFolder;
struct RunState;
namespace localtable {
class LocalTables;
}
namespace report {
class ReportEngine;
}
} // namespace tovrel

namespace tovrel::panel {

// What the per-customer form works with: the run's values (the data kind 구분, the unit,
// the main screen `tovrel` it disables while it is open), the working table s_chul2 in
// the run's local tables, the report engine.
struct CustomerFormContext {
    RunState& state;
    localtable::LocalTables& tables;
    const WorkFolder& work;
    report::ReportEngine& reports;
    Dialogs& dialogs;
    QDate workDate;
    bool bothUnits = false; // the rows of the import of both units
    QString iconFolder;
};

// The per-customer form (caption "거래처별 동하중", heading "거래처별 동하중관리", no title
// bar, special keys ignored): the customers of s_chul2, the chosen customer's mixes, the
// report of the customer and mix, the designer on a right click. Opening it disables the
// main screen; "종  료" enables it, starts its refresh timer and closes the form.
class CustomerForm final : public QDialog {
public:
    static inline const QString kCaption = QStringLiteral("거래처별 동하중");
    static inline const QString kHeading = QStringLiteral("거래처별 동하중관리");

    CustomerForm(CustomerFormContext context, QWidget* parent = nullptr);
    ~CustomerForm() override;

    QComboBox& customers() const { return *m_customers; }
    QComboBox& mixes() const { return *m_mixes; }

    void chooseCustomer(int index);
    // "인  쇄": the chosen customer's and mix's rows, previewed with the data kind's layout.
    void pressPrint();
    // The rows pressPrint previews (v_ger_dong).
    localtable::TableData selectedRows() const;
    void openDesigner();
    // "종  료": the screen's timer started, the screen enabled, the form closed and deleted.
    void pressExit();

    void reject() override {} // Esc and the like do nothing

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    const localtable::Table* rows() const;
    void setMainScreenEnabled(bool enabled);

    CustomerFormContext m_ctx;
    QString m_kind;
    QComboBox* m_customers = nullptr;
    QComboBox* m_mixes = nullptr;
};

} // namespace tovrel::panel
