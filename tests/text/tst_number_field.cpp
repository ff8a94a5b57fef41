/*
 * Checks how numbers are rounded and laid out: roundHalfAway gives a double, decimalText its text
 * with fixed places, and numberField that text fitted into a width. Tables fix the chosen cases,
 * and two bulk tests compare roundHalfAway with the number read back from decimalText, so the two
 * routes must agree to the last bit. A change to one of them alone shows up there.
 */
#include "platform/text/number_field.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace tovrel;

class TestNumberField : public QObject {
    Q_OBJECT
private slots:
    void roundsAsWrittenHalvesAwayFromZero_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("expected");
        // Binary values just below the half: a naive value*100 rounding gives 2.67 and 1.00.
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        // The double nearest 1.005 is about 1.00499999999999989. The rounding goes by the short
        // decimal form, 1.005, which is a half and moves away from zero to 1.01.
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        QTest::newRow("-1.005") << -1.005 << 2 << -1.01;
        QTest::newRow("1.45 to one place") << 1.45 << 1 << 1.5;
        QTest::newRow("0.5") << 0.5 << 0 << 1.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -3.0;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << 0.3;
        // 9.995 is a half at two places; the carry runs through both nines and adds an integer
        // digit, giving 10.00.
        QTest::newRow("carry through nines") << 9.995 << 2 << 10.0;
        QTest::newRow("far below the cut") << 0.0004 << 2 << 0.0;
        QTest::newRow("first digit at the cut") << 0.005 << 2 << 0.01;
        QTest::newRow("more places than digits") << 1.5 << 6 << 1.5;
        QTest::newRow("large") << 1e300 << 2 << 1e300;
        QTest::newRow("negative places count as none") << 12.5 << -1 << 13.0;
    }
    void roundsAsWrittenHalvesAwayFromZero() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, expected);
        const double rounded = roundHalfAway(value, decimals);
        // An exact comparison, because QCOMPARE allows doubles a small relative difference and
        // would miss a result one step off. Seventeen digits in the message tell neighbouring
        // doubles apart.
        QVERIFY2(rounded == expected, qPrintable(QString::number(rounded, 'g', 17)));
    }

    // The rounded value is the one its rounded text reads back as, also next to a half of
    // the last place (a few steps of the double either way), on whole places, for negative
    // values and for the largest values the quick reckoning takes.
    void roundsAsItsTextReadsBack() {
        // A fixed seed, so that a failing value comes up again on the next run.
        QRandomGenerator random(2675);
        for (int i = 0; i < 100000; ++i) {
            const int decimals = random.bounded(7);
            const double place = std::pow(10.0, -decimals);
            // A whole number of units of the last place, below 10 to the power of 13.
            const double steps = std::floor(random.generateDouble() * std::pow(10.0, random.bounded(14)));
            // By turns exactly on a place, on a half and just short of one: 267 steps at two
            // places give 2.67, 2.675 or 2.6749.
            double value = (steps + (i % 3 == 0 ? 0.0 : i % 3 == 1 ? 0.5 : 0.49)) * place;
            // Counts the nudge down to zero, moving the value one neighbouring double each time,
            // so it ends up to three doubles away on either side.
            for (int nudge = random.bounded(7) - 3; nudge != 0; nudge += nudge > 0 ? -1 : 1)
                value = std::nextafter(value, nudge > 0 ? INFINITY : -INFINITY);
            // Every fourth value against a cycle of three above: the negative values fall on all
            // three kinds.
            if (i % 4 == 0) value = -value;
            const double rounded = roundHalfAway(value, decimals);
            // The prefix is needed: inside this class the plain name means the test slot
            // decimalText(), which takes no arguments.
            const QString text = tovrel::decimalText(value, decimals);
            const double readBack = text.toDouble();
            // 0.0 and -0.0 compare equal, so the sign is checked apart. A small negative value
            // whose text is "0.00" must round to plain zero.
            if (rounded != readBack || std::signbit(rounded) != std::signbit(readBack))
                QFAIL(qPrintable(QStringLiteral("%1 to %2 places: %3, its text %4")
                                     .arg(value, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(rounded, 0, 'g', 17)
                                     .arg(text)));
        }
    }

    // The rounding takes a binary short cut away from the halves; it must give the very
    // double of the decimal route (which decimalText shows) for every value: ones at and
    // next to a half of the last place, plant-like measurements, tiny and huge ones, both signs.
    void roundingMatchesTheDecimalText() {
        std::vector<double> values = {0.0, -0.0, 1e-300, 4.5e15, 1e17, 123456789.125, 0.045, 1.0 / 3};
        for (int units = -500; units <= 500; ++units)
            for (const double scale : {1.0, 10.0, 100.0, 1000.0}) {
                // Halves of the last place for zero to three places: 267 units at scale 100 give
                // 2.675.
                const double half = (units + 0.5) / scale;
                values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e9)});
            }
        std::mt19937_64 engine(20250627);
        std::uniform_real_distribution<double> measurement(-5000.0, 5000.0);
        for (int i = 0; i < 10000; ++i) {
            const double value = measurement(engine);
            // The scaled copies widen the range: the third lies within 0.005 of zero and vanishes
            // at one place, the fourth reaches 5e12 in size.
            values.insert(values.end(), {value, value / 7 * 3, value * 1e-6, value * 1e9});
        }
        for (const double value : values)
            for (int decimals = -1; decimals <= 9; ++decimals) {
                const std::string text = tovrel::decimalText(value, decimals).toStdString();
                double expected = 0;
                // from_chars ignores the locale and gives the double nearest to the text, which is
                // the value the rounding has to hit.
                std::from_chars(text.data(), text.data() + text.size(), expected);
                const double rounded = roundHalfAway(value, decimals);
                if (rounded != expected || std::signbit(rounded) != std::signbit(expected))
                    QFAIL(qPrintable(QStringLiteral("%1 to %2 places: %3, not %4")
                                         .arg(value, 0, 'g', 17)
                                         .arg(decimals)
                                         .arg(rounded, 0, 'g', 17)
                                         .arg(QString::fromStdString(text))));
            }
    }

    void nonFiniteValuesPassThrough() {
        // NaN is not equal even to itself, so it needs isnan.
        QVERIFY(std::isnan(roundHalfAway(std::numeric_limits<double>::quiet_NaN(), 2)));
        QCOMPARE(roundHalfAway(-std::numeric_limits<double>::infinity(), 2),
                 -std::numeric_limits<double>::infinity());
    }

    void decimalText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole number") << 2.0 << 2 << "2.00";
        QTest::newRow("one place given") << 1.5 << 2 << "1.50";
        QTest::newRow("no places") << 2.5 << 0 << "3";
        // The sign is judged after rounding: -0.001 becomes zero at two places and loses its
        // minus.
        QTest::newRow("negative that rounds to zero") << -0.001 << 2 << "0.00";
        QTest::newRow("negative zero") << -0.0 << 1 << "0.0";
        QTest::newRow("negative") << -12.345 << 2 << "-12.35";
        QTest::newRow("beyond 17 digits") << 1e21 << 0 << "1000000000000000000000";
        QTest::newRow("small") << 0.000123 << 6 << "0.000123";
    }
    void decimalText() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(tovrel::decimalText(value, decimals), expected);
    }

    void field_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right-aligned") << 2.675 << 7 << 2 << "   2.68";
        QTest::newRow("exact fit") << -12.34 << 6 << 2 << "-12.34";
        // Two places would give "123.46", six characters for a width of five, so one place is
        // given up.
        QTest::newRow("one decimal fewer") << 123.456 << 5 << 2 << "123.5";
        // Even "123.5" is too wide for four; the point goes with the last place, and the rest is
        // right-aligned.
        QTest::newRow("point dropped") << 123.456 << 4 << 2 << " 123";
        QTest::newRow("fewer places rounded from the value") << 9.995 << 4 << 2 << "10.0";
        // 99.96 rounds to "100.0", five characters, so the width must be checked after rounding;
        // without places it is "100".
        QTest::newRow("rounding up widens the integer") << 99.96 << 4 << 1 << " 100";
        // Rounded to no places this is 100000, six digits. Asterisks fill the field rather than a
        // cut number that could be taken for a real one.
        QTest::newRow("integer part too wide") << 99999.6 << 5 << 1 << "*****";
        QTest::newRow("sign does not fit") << -1234.0 << 4 << 0 << "****";
        // "-12.5" needs five characters, so the half is rounded away from zero to -13.
        QTest::newRow("half away, negative") << -12.5 << 4 << 1 << " -13";
        QTest::newRow("no minus on a rounded zero") << -0.004 << 5 << 2 << " 0.00";
        QTest::newRow("kilograms") << 1520.0 << 6 << 0 << "  1520";
        QTest::newRow("width one") << 7.4 << 1 << 2 << "7";
        QTest::newRow("width zero") << 7.0 << 0 << 0 << "";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 4 << 1 << "****";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 3 << 0 << "***";
    }
    void field() {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(numberField(value, width, decimals), expected);
    }
};

QTEST_GUILESS_MAIN(TestNumberField)
#include "tst_number_field.moc"
