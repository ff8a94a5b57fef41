/*
 * Checks the yyyy.MM.dd text of a date in both directions, and what counts as a date inside a
 * QVariant. The table-driven tests pair a _data() slot, which fills the rows, with a slot of the
 * same name that Qt Test runs once per row. An invalid QDate stands for "no date": it is written
 * as empty text, and it is what a refused text parses to.
 */
#include "platform/text/date_text.h"

#include <QDateTime>
#include <QTest>

using namespace tovrel;

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void writes() {
        QCOMPARE(dateText(QDate(2024, 3, 5)), QStringLiteral("2024.03.05"));
        QCOMPARE(dateText(QDate(999, 12, 31)), QStringLiteral("0999.12.31"));
        QCOMPARE(dateText(QDate()), QString());
    }

    void parsesStrictly_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("plain") << "2024.03.05" << QDate(2024, 3, 5);
        QTest::newRow("leap day") << "2024.02.29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2023.02.29" << QDate();
        QTest::newRow("no such day") << "2024.04.31" << QDate();
        QTest::newRow("month 13") << "2024.13.01" << QDate();
        // QDate has no year 0, so this text fits the pattern and still names no day.
        QTest::newRow("year zero") << "0000.01.01" << QDate();
        QTest::newRow("one-digit fields") << "2024.3.5" << QDate();
        QTest::newRow("dashes") << "2024-03-05" << QDate();
        QTest::newRow("leading blank") << " 2024.03.05" << QDate();
        QTest::newRow("trailing blank") << "2024.03.05 " << QDate();
        QTest::newRow("empty input mask") << "    .  .  " << QDate();
        QTest::newRow("letter") << "2024.03.0a" << QDate();
        QTest::newRow("sign in a field") << "2024.+3.05" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parsesStrictly() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(parseDateText(text), expected);
    }

    // What a database or a table cell hands over as a date; text is left to its reader.
    void readsHeldDates_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("held");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("no value") << QVariant() << true << QDate();
        // A typed null is held like the empty QVariant above, with an invalid date as its value;
        // nullopt is kept for values that are no date at all.
        QTest::newRow("null date") << QVariant(QMetaType(QMetaType::QDate)) << true << QDate();
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << true << QDate(2024, 3, 5);
        // The time is cut off, not rounded: one second before midnight still belongs to the 5th.
        QTest::newRow("late in the day")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))) << true << QDate(2024, 3, 5);
        QTest::newRow("text") << QVariant(QStringLiteral("2024.03.05")) << false << QDate();
        QTest::newRow("number") << QVariant(20240305) << false << QDate();
    }
    void readsHeldDates() {
        QFETCH(QVariant, value);
        QFETCH(bool, held);
        QFETCH(QDate, expected);
        const std::optional<QDate> date = heldDate(value);
        QCOMPARE(date.has_value(), held);
        // Without a held value there is nothing to dereference.
        if (held) QCOMPARE(*date, expected);
    }
};

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
