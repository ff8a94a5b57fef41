/*
 * Runs the text editor window on a report's path and returns once it closes.
 */
#include "listings/editor_report_viewer.h"

#include "platform/ui/text_editor_window.h"

namespace tovrel::listings {

void EditorReportViewer::show(const QString& path) {
    TextEditorWindow window(path, m_dialogs, m_parent);
    window.exec();
}

} // namespace tovrel::listings
