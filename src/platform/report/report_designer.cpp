#include "platform/report/report_designer.h"

#include <QCloseEvent>

namespace tovrel::report {

struct ReportDesigner::Parts {
    QString text;
};

ReportDesigner::ReportDesigner(QString layoutFile, ReportRows rows, ReportValues values, Dialogs& dialogs,
                               const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_file(std::move(layoutFile)), m_rows(std::move(rows)),
      m_values(std::move(values)), m_dialogs(dialogs), m_clock(clock), m_parts(new Parts) {
    setAttribute(Qt::WA_DeleteOnClose);
}

ReportDesigner::~ReportDesigner() {
    delete m_parts;
}

QString ReportDesigner::text() const {
    return m_parts->text;
}
void ReportDesigner::setText(const QString& text) {
    m_parts->text = text;
}
int ReportDesigner::errorLine() const {
    return 0;
}
QString ReportDesigner::errorText() const {
    return {};
}
int ReportDesigner::previewPages() const {
    return 0;
}
bool ReportDesigner::save() {
    return false;
}
void ReportDesigner::revert() {}

void ReportDesigner::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) emit closed();
}

} // namespace tovrel::report
