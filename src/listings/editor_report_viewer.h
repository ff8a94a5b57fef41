#pragma once

#include "listings/report_printing.h"
#include "platform/core/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace tovrel::listings {

// The report in the text editor window, modal over `parent`, until the user closes it.
class EditorReportViewer final : public ReportViewer {
public:
    EditorReportViewer(Dialogs& dialogs, QWidget* parent = nullptr) : m_dialogs(dialogs), m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    void show(const QString& path) override;

private:
    Dialogs& m_dialogs;
    QPointer<QWidget> m_parent;
};

} // namespace tovrel::listings
