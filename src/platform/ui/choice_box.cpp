#include "platform/ui/choice_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

namespace tovrel {

ChoiceBox::ChoiceBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_closingList) return;
        m_closingList = false;
        emit chosen(index);
    });
}

// The list emits the activation right after it closes, in the same event; a list closed
// with Esc or a click outside emits none, and the mark is dropped once the event is done.
void ChoiceBox::hidePopup() {
    m_closingList = view()->isVisible();
    QComboBox::hidePopup();
    if (m_closingList) QTimer::singleShot(0, this, [this] { m_closingList = false; });
}

// The wheel goes to the parent (a scrolling area scrolls), never to the entries.
void ChoiceBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void ChoiceBox::keyPressEvent(QKeyEvent* event) {
    const bool opensList = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (opensList) break;
        event->ignore();
        return;
    case Qt::Key_Space:
    case Qt::Key_F4:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        break;
    default:
        // A typed character would jump to the entry it starts and act on it.
        if (!event->text().isEmpty()) {
            event->ignore();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

} // namespace tovrel
