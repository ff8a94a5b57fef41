/*
 * Pins down the date text form yyyy.MM.dd in both directions: what dateText writes, and which
 * texts parseDateText accepts or turns into a null date.
 */
#include "platform/text/date_text.h"

#include <QTest>

using namespace tovrel;

class TestDateText : public QObject {
    Q_OBJECT
private slots:
    void writes() {
        QCOMPARE(dateText(QDate(2024, 3, 5)), QStringLiteral("2024.03.05"));
        // A year below 1000 is padded to four digits, which keeps the text at ten characters.
        QCOMPARE(dateText(QDate(999, 12, 31)), QStringLiteral("0999.12.31"));
        QCOMPARE(dateText(QDate()), QString());
    }

    void parsesStrictly_data() {
        QTest::addColumn<QString>("text");
        // A null QDate here means that the text must be rejected.
        QTest::addColumn<QDate>("expected");
        QTest::newRow("plain") << "2024.03.05" << QDate(2024, 3, 5);
        QTest::newRow("leap day") << "2024.02.29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2023.02.29" << QDate();
        QTest::newRow("no such day") << "2024.04.31" << QDate();
        QTest::newRow("month 13") << "2024.13.01" << QDate();
        // QDate has no year 0, so this is no date although the shape is right.
        QTest::newRow("year zero") << "0000.01.01" << QDate();
        QTest::newRow("one-digit fields") << "2024.3.5" << QDate();
        QTest::newRow("dashes") << "2024-03-05" << QDate();
        QTest::newRow("leading blank") << " 2024.03.05" << QDate();
        QTest::newRow("trailing blank") << "2024.03.05 " << QDate();
        // What a date field with an input mask holds before anything is typed: the dots in place
        // and blanks for the digits.
        QTest::newRow("empty input mask") << "    .  .  " << QDate();
        QTest::newRow("letter") << "2024.03.0a" << QDate();
        // "+3" fills the two places of the month and many number parsers read it as 3, so width
        // and value checks alone would let it through.
        QTest::newRow("sign in a field") << "2024.+3.05" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parsesStrictly() {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(parseDateText(text), expected);
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
