/*
 * Builds the pieces of a dialog that draws its own border: the frame, the heading and the nested
 * layouts that join them.
 */
#include "platform/ui/dialog_frame.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace tovrel {

QFrame* raisedFrame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    return frame;
}

QLabel* dialogHeading(const QString& text, QWidget* parent, double fontScale) {
    auto* heading = new QLabel(text, parent);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * fontScale);
    heading->setFont(font);
    return heading;
}

// The dialog and the frame must not have a layout yet, as each is given one here. Without the zero
// margins a strip of the dialog would show around the frame.
QVBoxLayout* fillWithFrame(QWidget* dialog, QFrame* frame) {
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return new QVBoxLayout(frame);
}

} // namespace tovrel
