/*
 * Shows messages, questions and choices in modal QMessageBoxes, and short notices in a label of
 * its own. The box methods block in exec() until the user answers, then turn the clicked button
 * into their result. The notice returns at once, and its label is kept for reuse between calls.
 * Box texts pass through displayText, which settles the line breaks, while a notice takes
 * shownText alone.
 */
#include "platform/ui/qt_dialogs.h"

#include "platform/core/shown_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <unistd.h>

namespace tovrel {
namespace {

QMessageBox::Icon boxIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Stop:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The plant's messages separate lines with a carriage return alone.
QString displayText(const QString& text) {
    QString out = shownText(text);
    // The pairs go first: were single returns replaced before them, "a\r\nb" would become
    // "a\n\nb", with an empty line between.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

} // namespace

QtDialogs::~QtDialogs() {
    // The label may have no parent to delete it. If a parent already did, the QPointer is null and
    // the delete does nothing.
    delete m_notice;
}

void QtDialogs::message(const QString& text, const QString& title, Icon icon) {
    // Started from a terminal, the message goes there too, where it can be copied.
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "tovrel: %s%s\n",
                     title.isEmpty() ? "" : qPrintable(title + QStringLiteral(": ")),
                     qPrintable(displayText(text)));
    QMessageBox box(boxIcon(icon), title, displayText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtDialogs::ask(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(boxIcon(icon), title, displayText(text), QMessageBox::Yes | QMessageBox::No, m_parent);
    // Enter answers No unless the user moves to Yes, and any result other than Yes counts as
    // false.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Returns the position of the clicked button in `choices`. The Ok button is not in the list, so it
// gives -1: with choices "A" and "B", clicking "B" returns 1 and Ok returns -1.
int QtDialogs::messageWithChoices(const QString& text, const QString& title, const QStringList& choices,
                                  Icon icon) {
    QMessageBox box(boxIcon(icon), title, displayText(text), QMessageBox::NoButton, m_parent);
    QList<QAbstractButton*> buttons;
    buttons.reserve(choices.size());
    for (const QString& choice : choices)
        buttons.append(static_cast<QAbstractButton*>(box.addButton(choice, QMessageBox::ActionRole)));
    box.setDefaultButton(box.addButton(QMessageBox::Ok));
    box.exec();
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

// A small frameless label over the parent that stays until the next notice or an empty one;
// painted at once because the work it announces blocks the event loop.
void QtDialogs::notice(const QString& text) {
    if (text.isEmpty()) {
        if (m_notice) m_notice->hide();
        return;
    }
    if (!m_notice) {
        // Made on the first notice with the parent of that moment. If that parent is destroyed,
        // the label goes with it, the QPointer turns null and the next notice makes a new label.
        m_notice = new QLabel(m_parent, Qt::ToolTip | Qt::FramelessWindowHint);
        m_notice->setObjectName(QStringLiteral("transientNotice"));
        m_notice->setMargin(12);
        m_notice->setStyleSheet(QStringLiteral("background: #fffbe6; border: 1px solid #b8a860;"));
    }
    m_notice->setText(shownText(text));
    // The size must follow the new text before the move below, which centres the label by its
    // width and height.
    m_notice->adjustSize();
    if (m_parent) {
        const QPoint centre = m_parent->mapToGlobal(m_parent->rect().center());
        m_notice->move(centre - QPoint(m_notice->width() / 2, m_notice->height() / 2));
    }
    m_notice->show();
    m_notice->repaint();
    // Lets the window system events through so the label appears, while clicks and keys wait in
    // the queue and cannot start something else in the middle of the work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace tovrel
