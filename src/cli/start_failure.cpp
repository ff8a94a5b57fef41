/*
 * Shows the failure in a modal message box when the environment points to a display, and otherwise
 * returns without a word.
 */
#include "cli/start_failure.h"

#include <QApplication>
#include <QMessageBox>

namespace tovrel {

void showStartFailure(int argc, char* argv[], const QString& text) {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // An explicitly named platform counts as a display even without the two display variables.
    const bool display =
        qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        (!platform.isEmpty() && !platform.startsWith(u"offscreen") && !platform.startsWith(u"minimal"));
    if (!display || platform.startsWith(u"offscreen") || qEnvironmentVariable("TOVREL_DIALOGS") == u"console")
        return;
    // A message box needs an application object, so a temporary one lives until the box is closed.
    if (!QApplication::instance()) {
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("tovrel"), text);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("tovrel"), text);
}

} // namespace tovrel
