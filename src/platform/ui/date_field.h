#pragma once

#include <QDate>
#include <QLineEdit>
#include <functional>

class QCalendarWidget;

namespace tovrel {

class Dialogs;

// A date field of the stations: the date shown and typed as yyyy.mm.dd, digits typed into
// their places (select all, then type 2026.12.15, and that is the date), a calendar to pick
// from. A date that does not exist (2027.13.45, 2024.02.30) is refused with a message under
// the screen's title and the field shows its previous date again; nothing is made of it.
class DateField final : public QLineEdit {
public:
    DateField(const QDate& start, Dialogs& dialogs, QString title, QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Shows `date`; runs no confirmation.
    void setDate(const QDate& date);
    // What runs when the user leaves the field (Enter, Tab, a click elsewhere) with a date
    // that exists, typed or unchanged, or picks one from the calendar.
    void setOnConfirmed(std::function<void(const QDate&)> onConfirmed) {
        m_onConfirmed = std::move(onConfirmed);
    }
    // Takes what is typed now, as leaving the field does.
    void confirm();

    // The picker's calendar (Korean, weeks from Sunday), made when first wanted; it pops up
    // from the field's button.
    QCalendarWidget* calendarWidget();
    void showCalendar();

    static inline const QString kRefusal =
        QStringLiteral("%1 은(는) 없는 날짜입니다. 날짜를 yyyy.mm.dd 로 입력하십시오.");

protected:
    void focusInEvent(QFocusEvent* event) override;
    // A date left half typed is refused too: the mask lets it by without editingFinished.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Dialogs& m_dialogs;
    QString m_title;
    QDate m_date;
    QWidget* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    bool m_refusing = false; // the refusal's message box takes the focus: no second message
    std::function<void(const QDate&)> m_onConfirmed;
};

} // namespace tovrel
