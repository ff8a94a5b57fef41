/*
 * Keeps one valid date behind a masked line edit. Typed text reaches confirm() through
 * editingFinished, or directly from the key and focus handlers when the mask is incomplete; it
 * either replaces the kept date or is thrown back to it. A calendar pick bypasses confirm() and
 * stores its date through setDate(), then runs the same callback.
 */
#include "platform/ui/date_field.h"

#include "platform/core/dialogs.h"
#include "platform/text/date_text.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tovrel {

DateField::DateField(const QDate& start, Dialogs& dialogs, QString title, QWidget* parent)
    : QLineEdit(parent), m_dialogs(dialogs), m_title(std::move(title)) {
    // Digits only, into their places; the dots stay where they are.
    setInputMask(QStringLiteral("9999.99.99"));
    setDate(start);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00")) + 44);

    // The style's arrow at the small size the field shows: its icon of every size would read
    // and decode each size's image as the screen opens.
    QAction* pick =
        addAction(QIcon(style()->standardPixmap(QStyle::SP_ArrowDown)), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("달력에서 고르기"));
    connect(pick, &QAction::triggered, this, &DateField::showCalendar);

    connect(this, &QLineEdit::editingFinished, this, &DateField::confirm);
}

void DateField::setDate(const QDate& date) {
    m_date = date;
    setText(dateText(date));
}

void DateField::confirm() {
    // The message box can take the focus and bring editingFinished back here while the first
    // refusal is still open.
    if (m_refusing) return;
    const QDate typed = parseDateText(text());
    if (!typed.isValid()) {
        // Kept before the field is reset, since the message quotes what was typed: 2024.02.30
        // fills the mask but fails here.
        const QString shown = text();
        setText(dateText(m_date));
        m_refusing = true;
        m_dialogs.message(kRefusal.arg(shown), m_title, Icon::Exclamation);
        m_refusing = false;
        return;
    }
    m_date = typed;
    if (m_onConfirmed) m_onConfirmed(m_date);
}

QCalendarWidget* DateField::calendarWidget() {
    if (m_calendar) return m_calendar;
    // The popup belongs to the field and the calendar to the popup, so both go with the field.
    m_popup = new QWidget(this, Qt::Popup);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    m_calendar->setLocale(korean);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& picked) {
        m_popup->hide();
        setDate(picked);
        if (m_onConfirmed) m_onConfirmed(m_date);
    });
    return m_calendar;
}

void DateField::showCalendar() {
    // Opens on the last accepted date, not on text still being typed; this call also creates
    // m_popup, used below.
    calendarWidget()->setSelectedDate(m_date);
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void DateField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming in by Tab or a click, the whole date is marked, so typing replaces it.
    if (event->reason() != Qt::PopupFocusReason) QTimer::singleShot(0, this, [this] { selectAll(); });
}

void DateField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Complete text was already handled by the base call, so only gaps such as 2024.1 are
    // confirmed here. Opening a popup refuses nothing, so a half-typed date survives until a pick
    // replaces it.
    if (!hasAcceptableInput() && event->reason() != Qt::PopupFocusReason) confirm();
}

void DateField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !hasAcceptableInput()) {
        confirm();
        // Accepted so that this Enter does not travel on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace tovrel
