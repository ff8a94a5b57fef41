#include "platform/core/optional_number.h"

#include <QTest>

#include <limits>

using tovrel::OptionalNumber;

class TestOptionalNumber : public QObject {
    Q_OBJECT
private slots:
    // Null is NaN inside: every way of making a null must read back as null, and a stored
    // number (0 and -0 included, which a careless "no value" test would catch) as itself.
    void nullAndValues() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (const OptionalNumber null : {OptionalNumber(), OptionalNumber(std::nullopt), OptionalNumber(nan),
                                          OptionalNumber(std::optional<double>()), OptionalNumber(-nan)}) {
            QVERIFY(!null.has_value());
            QVERIFY(!null);
            QVERIFY(null == std::nullopt);
            QCOMPARE(null.value_or(7.5), 7.5);
            QVERIFY(!std::optional<double>(null).has_value());
            QVERIFY_THROWS_EXCEPTION(std::bad_optional_access, null.value());
        }
        for (const double value : {0.0, -0.0, 4.37, -1e300, std::numeric_limits<double>::infinity()}) {
            const OptionalNumber number = value;
            QVERIFY(number.has_value());
            QCOMPARE(*number, value);
            QCOMPARE(number.value(), value);
            QCOMPARE(number.value_or(7.5), value);
            QCOMPARE(std::optional<double>(number), std::optional<double>(value));
        }
    }

    void assignmentAndReset() {
        OptionalNumber number;
        number = 2.5;
        QCOMPARE(*number, 2.5);
        number = std::nullopt;
        QVERIFY(!number);
        number = std::optional<double>(3.0);
        QCOMPARE(*number, 3.0);
        number.reset();
        QVERIFY(!number);
    }

    // Null equals null, also against a std::optional on either side, where the standard's
    // value comparison alone would say a null differs from a null.
    void equality_data() {
        QTest::addColumn<OptionalNumber>("a");
        QTest::addColumn<OptionalNumber>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("null, null") << OptionalNumber() << OptionalNumber() << true;
        QTest::newRow("null, 0") << OptionalNumber() << OptionalNumber(0.0) << false;
        QTest::newRow("0, -0") << OptionalNumber(0.0) << OptionalNumber(-0.0) << true;
        QTest::newRow("1.5, 1.5") << OptionalNumber(1.5) << OptionalNumber(1.5) << true;
        QTest::newRow("1.5, 2") << OptionalNumber(1.5) << OptionalNumber(2.0) << false;
    }
    void equality() {
        QFETCH(OptionalNumber, a);
        QFETCH(OptionalNumber, b);
        QFETCH(bool, equal);
        const std::optional<double> standardB = b;
        QCOMPARE(a == b, equal);
        QCOMPARE(a != b, !equal);
        QCOMPARE(a == standardB, equal);
        QCOMPARE(standardB == a, equal);
        QCOMPARE(a != standardB, !equal);
    }
};

QTEST_APPLESS_MAIN(TestOptionalNumber)
#include "tst_optional_number.moc"
