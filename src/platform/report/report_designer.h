#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_values.h"

#include <QWidget>

namespace tovrel::report {

// The layout designer: the layout's text (highlighted, with line numbers) beside a live
// preview of it on the rows it was opened with. A broken layout is marked at its line and
// the previous preview stays. Save replaces the file atomically and keeps the previous
// version as <file>.bak; revert reads the file again. Modeless; closed() when it closes.
class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    ReportDesigner(QString layoutFile, ReportRows rows, ReportValues values, Dialogs& dialogs,
                   const Clock& clock, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    QString layoutFile() const { return m_file; }
    // The text being edited.
    QString text() const;
    void setText(const QString& text);
    // The line of the error shown now, 0 when the text is sound.
    int errorLine() const;
    // The text of the error shown now, empty when the text is sound.
    QString errorText() const;
    // Pages of the preview of the current text (the last sound one).
    int previewPages() const;

    [[nodiscard]] bool save();
    void revert();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePreview();
    void showPage();

    struct Parts;
    QString m_file;
    ReportRows m_rows;
    ReportValues m_values;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    Parts* m_parts = nullptr;
};

} // namespace tovrel::report
