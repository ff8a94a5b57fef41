#include "platform/ui/date_field.h"
#include "support/scripted_dialogs.h"

#include <QCalendarWidget>
#include <QTest>

using namespace tovrel;

namespace {

const QDate kStart{2027, 1, 3};

} // namespace

class DateFieldTest : public QObject {
    Q_OBJECT

private slots:
    // What the user types is the date: select all and type over it, or correct one part.
    // A date that does not exist is refused in a message and the field keeps the old one.
    void typedAsTyped_data() {
        QTest::addColumn<QString>("keys"); // after Ctrl+A, then Enter
        QTest::addColumn<QDate>("date");   // the field's date afterwards
        QTest::addColumn<QString>("refused");
        QTest::newRow("a whole date") << "2026.12.15" << QDate(2026, 12, 15) << "";
        QTest::newRow("digits alone") << "20261215" << QDate(2026, 12, 15) << "";
        QTest::newRow("a month that does not exist") << "2027.13.45" << kStart << "2027.13.45";
        QTest::newRow("the 30th of February") << "2024.02.30" << kStart << "2024.02.30";
        QTest::newRow("half a date") << "2026.1" << kStart << "2026.1.";
    }
    void typedAsTyped() {
        QFETCH(QString, keys);
        QFETCH(QDate, date);
        QFETCH(QString, refused);
        test::ScriptedDialogs dialogs;
        QWidget window;
        auto* field = new DateField(kStart, dialogs, QStringLiteral("생산 품질관리"), &window);
        QList<QDate> confirmed;
        field->setOnConfirmed([&](const QDate& d) { confirmed << d; });
        window.show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->date(), date);
        QCOMPARE(field->text(), date.toString("yyyy.MM.dd"));
        if (refused.isEmpty()) {
            QCOMPARE(dialogs.shown(), QList<test::Shown>{});
            QCOMPARE(confirmed, QList<QDate>{date});
        } else {
            const QList<test::Shown> message{
                {DateField::kRefusal.arg(refused), QStringLiteral("생산 품질관리"), Icon::Exclamation}};
            QCOMPARE(dialogs.shown(), message);
            QVERIFY(confirmed.isEmpty());
        }
    }

    // Correcting the day alone: the cursor put after the day's digits, two backspaces, two digits.
    void correctOnePart() {
        test::ScriptedDialogs dialogs;
        DateField field(kStart, dialogs, QStringLiteral("동하중 관리"));
        field.show();
        field.setFocus();
        field.setCursorPosition(10);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, "28");
        field.confirm();
        QCOMPARE(field.date(), QDate(2027, 1, 28));
    }

    // A day picked from the calendar is taken like a typed one; the calendar reads Korean.
    void pickedFromTheCalendar() {
        test::ScriptedDialogs dialogs;
        DateField field(kStart, dialogs, QStringLiteral("동하중 관리"));
        QDate confirmed;
        field.setOnConfirmed([&](const QDate& d) { confirmed = d; });
        QCOMPARE(field.calendarWidget()->locale().language(), QLocale::Korean);
        field.showCalendar();
        QCOMPARE(field.calendarWidget()->selectedDate(), kStart);
        emit field.calendarWidget()->clicked(QDate(2027, 1, 20));
        QCOMPARE(confirmed, QDate(2027, 1, 20));
        QCOMPARE(field.text(), QStringLiteral("2027.01.20"));
    }
};

QTEST_MAIN(DateFieldTest)
#include "tst_date_field.moc"
