#include "platform/report/report_engine.h"

#include "platform/report/layout_error.h"
#include "platform/report/report_designer.h"

namespace tovrel::report {

ReportEngine::ReportEngine(WorkFolder work, Dialogs& dialogs, const Clock& clock)
    : m_work(std::move(work)), m_dialogs(dialogs), m_clock(clock) {}

QString ReportEngine::layoutFolder() const {
    return m_work.path(u"super1\\print");
}

QString ReportEngine::layoutPath(const QString& name) const {
    const QString file = name.contains(u'.') ? name : name + QStringLiteral(".xml");
    return m_work.path(QStringLiteral("super1\\print\\") + file);
}

std::optional<int> ReportEngine::pageCount(const QString&, const ReportRows&, const ReportValues&) {
    return std::nullopt;
}
bool ReportEngine::preview(const QString&, const ReportRows&, const ReportValues&, QWidget*, PreviewWindow) {
    return false;
}
bool ReportEngine::printAll(const QString&, const ReportRows&, const ReportValues&) {
    return false;
}
bool ReportEngine::printPages(const QString&, const ReportRows&, const ReportValues&, int, int) {
    return false;
}
bool ReportEngine::printerSetup(QWidget*) {
    return false;
}
bool ReportEngine::writePdf(const QString&, const ReportRows&, const ReportValues&, const QString&) {
    return false;
}
std::optional<QStringList> ReportEngine::writePng(const QString&, const ReportRows&, const ReportValues&,
                                                  const QString&, int, int, int) {
    return std::nullopt;
}
ReportDesigner* ReportEngine::openDesigner(const QString& layout, const ReportRows& rows,
                                           const ReportValues& values, QWidget* parent) {
    auto* designer = new ReportDesigner(layoutPath(layout), rows, values, m_dialogs, m_clock, parent);
    designer->show();
    return designer;
}

} // namespace tovrel::report
