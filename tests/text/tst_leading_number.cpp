/*
 * Checks that leadingNumber reads the number at the start of a text and yields 0 when there is
 * none. The data slot feeds rows to the test slot of the same name, which runs once per row; a
 * separate check covers the sign of zero.
 */
#include "platform/text/leading_number.h"

#include <QTest>
#include <cmath>

using namespace tovrel;

class TestLeadingNumber : public QObject {
    Q_OBJECT
private slots:
    void readsTheLeadingPart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("unit after the number") << "12.5kg" << 12.5;
        QTest::newRow("leading blank and sign") << " -3" << -3.0;
        QTest::newRow("tab") << "\t4" << 4.0;
        QTest::newRow("plus") << "+7" << 7.0;
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("sign and point") << "-.25" << -0.25;
        QTest::newRow("trailing point") << "3." << 3.0;
        // Reading stops at the first character that cannot continue the number: here 1.2 is
        // complete when the second point comes.
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("blank inside ends it") << "3 4" << 3.0;
        QTest::newRow("comma ends it") << "12,5" << 12.0;
        QTest::newRow("no exponent") << "1e3" << 1.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks") << "    " << 0.0;
        QTest::newRow("letters") << "kg" << 0.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("blank after the sign") << "- 3" << 0.0;
        QTest::newRow("full-width digits are not digits") << QStringLiteral("１２") << 0.0;
        QTest::newRow("Korean after the number") << QStringLiteral("25호기") << 25.0;
    }
    void readsTheLeadingPart() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(leadingNumber(text), expected);
    }

    // A separate check is needed because -0.0 == 0.0, so a comparison in the table would pass for
    // either sign.
    void negativeZeroIsZero() { QVERIFY(!std::signbit(leadingNumber(u"-0.0"))); }
};

QTEST_GUILESS_MAIN(TestLeadingNumber)
#include "tst_leading_number.moc"
