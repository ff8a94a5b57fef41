#pragma once

#include <QString>

class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace tovrel {

// Dialogs without a title bar: a raised frame and a bold heading say what the window is.
QFrame* raisedFrame(QWidget* parent);
QLabel* dialogHeading(const QString& text, QWidget* parent, double fontScale);
// Lets `frame` fill `dialog` edge to edge; the frame's own column for the dialog's contents.
QVBoxLayout* fillWithFrame(QWidget* dialog, QFrame* frame);

} // namespace tovrel
