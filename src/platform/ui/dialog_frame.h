#pragma once

#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace tovrel {

// Dialogs without a title bar: a raised frame and a bold heading say what the window is.
QFrame* raisedFrame(QWidget* parent);
QLabel* dialogHeading(const QString& text, QWidget* parent, double fontScale);

} // namespace tovrel
