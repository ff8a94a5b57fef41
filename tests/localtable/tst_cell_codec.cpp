/*
 * Numbers and dates are encoded into fixed-width cells and the bytes compared with what is
 * expected. For numbers, numberField is the reference: a table of chosen cases pins both routines
 * to literal bytes, and two random passes then compare them with each other, one over mixed widths
 * and one close to rounding boundaries. The generators have fixed seeds, so a failing value comes
 * back on the next run. Values that cannot be shown must raise TableError.
 */
#include "platform/localtable/cell_codec.h"
#include "platform/localtable/table_error.h"
#include "platform/text/number_field.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace tovrel;
using namespace tovrel::localtable;

namespace {

// The buffer starts as '#' so that a byte the encoder leaves unwritten shows up in the comparison.
// The encoder gets only a raw pointer, so the buffer must be as long as the field is wide.
QByteArray encodedNumber(double value, int width, int decimals) {
    QByteArray out(width, '#');
    encodeNumber({QStringLiteral("n"), FieldType::Number, width, decimals}, value, out.data());
    return out;
}

} // namespace

// The bulk number path writes what the general field routine writes, byte for byte.
class TestCellCodec : public QObject {
    Q_OBJECT

private slots:
    void numberAsTheFieldRoutine_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QByteArray>("expected");
        // The double nearest 2.675 lies slightly below it, so rounding its exact binary value
        // would give 2.67. The expected 2.68 comes from rounding the shortest decimal digits,
        // 2.675.
        QTest::newRow("half read as written") << 2.675 << 8 << 2 << QByteArray("    2.68");
        QTest::newRow("negative half") << -0.5 << 4 << 0 << QByteArray("  -1");
        QTest::newRow("negative rounds to zero") << -0.001 << 6 << 2 << QByteArray("  0.00");
        QTest::newRow("carry into a new digit") << 9.995 << 6 << 2 << QByteArray(" 10.00");
        QTest::newRow("decimals dropped to fit") << 12345.678 << 7 << 2 << QByteArray("12345.7");
        QTest::newRow("point dropped to fit") << 123456.4 << 6 << 2 << QByteArray("123456");
        QTest::newRow("zero") << 0.0 << 8 << 2 << QByteArray("    0.00");
        QTest::newRow("tiny") << 1e-9 << 8 << 2 << QByteArray("    0.00");
        QTest::newRow("large") << 3e15 << 20 << 1 << QByteArray("  3000000000000000.0");
        // More decimals than any field can show (a damaged header's count): as many as fit.
        QTest::newRow("decimals beyond the width") << 1.0 / 3 << 10 << 226 << QByteArray("0.33333333");
        QTest::newRow("decimals beyond a wide field")
            << 2.5 << 254 << 150 << QByteArray(254 - 152, ' ') + "2.5" + QByteArray(149, '0');
    }
    void numberAsTheFieldRoutine() {
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(QByteArray, expected);
        QCOMPARE(encodedNumber(value, width, decimals), expected);
        QCOMPARE(QString::fromLatin1(expected), numberField(value, width, decimals));
    }

    void numberSweepAsTheFieldRoutine() {
        QRandomGenerator random(949);
        for (int i = 0; i < 200000; ++i) {
            const int width = 2 + random.bounded(11);
            // The bound is exclusive, so decimals stay at or below width - 2 and leave room for a
            // digit and the point: width 2 gives only 0, width 5 and up gives 0 to 3.
            const int decimals = random.bounded(std::min(width - 1, 4));
            // Values on a grid of hundredths and thousandths hit the halves; others are arbitrary.
            const double scale = std::pow(10.0, random.bounded(8) - 2);
            const double raw = (random.generateDouble() - 0.3) * scale;
            const double value = i % 2 ? std::round(raw * 1000) / 1000 : raw;
            const QString expected = numberField(value, width, decimals);
            // A text with '*' holds no number to compare, and encodedNumber throws for a value
            // that does not fit, which would end the pass here.
            if (expected.contains(u'*')) continue;
            if (encodedNumber(value, width, decimals) != expected.toLatin1())
                QFAIL(qPrintable(
                    QStringLiteral("%1 in %2,%3: %4 against %5")
                        .arg(value, 0, 'g', 17)
                        .arg(width)
                        .arg(decimals)
                        .arg(QString::fromLatin1(encodedNumber(value, width, decimals)), expected)));
        }
    }

    // Where rounding the scaled value could part from rounding the shortest digits: next to
    // a half of the last place (a few steps of the double either way), next to a whole
    // place, and the largest values the scaled path takes.
    void numberNearHalvesAsTheFieldRoutine() {
        QRandomGenerator random(121);
        for (int i = 0; i < 100000; ++i) {
            const int decimals = random.bounded(5);
            const double place = std::pow(10.0, -decimals);
            const double magnitude = std::pow(10.0, random.bounded(14) - decimals);
            const double steps = std::floor(random.generateDouble() * magnitude / place);
            const double offset = i % 3 == 0 ? 0.0 : i % 3 == 1 ? 0.5 : 0.49;
            double value = (steps + offset) * place;
            // Each turn moves the value to the neighbouring double and nudge one nearer to 0, so
            // the value ends up to three doubles above or below its start.
            for (int nudge = random.bounded(7) - 3; nudge != 0; nudge += nudge > 0 ? -1 : 1)
                value = std::nextafter(value, nudge > 0 ? INFINITY : -INFINITY);
            if (i % 4 == 0) value = -value;
            // Thirteen digits, a carry, a point and a sign take at most 16 characters, so the text
            // fits each time and no check for '*' is needed.
            const int width = 20;
            const QString expected = numberField(value, width, decimals);
            if (encodedNumber(value, width, decimals) != expected.toLatin1())
                QFAIL(qPrintable(
                    QStringLiteral("%1 in %2,%3: %4 against %5")
                        .arg(value, 0, 'g', 17)
                        .arg(width)
                        .arg(decimals)
                        .arg(QString::fromLatin1(encodedNumber(value, width, decimals)), expected)));
        }
    }

    void numberThatDoesNotFitIsRefused_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("integer part too wide") << 123456.0;
        QTest::newRow("not finite") << std::nan("");
    }
    void numberThatDoesNotFitIsRefused() {
        QFETCH(double, value);
        QVERIFY_THROWS_EXCEPTION(TableError, encodedNumber(value, 5, 2));
    }

    void dateAsYearMonthDay() {
        QByteArray out(10, '#');
        const Field field{QStringLiteral("d"), FieldType::Date, 10, 0};
        // The field is wider than the eight digits, so the rest must be blanked. The null date
        // then goes into the same buffer and has to overwrite the digits already there.
        encodeDate(field, QDate(2025, 6, 7), out.data());
        QCOMPARE(out, QByteArray("20250607  "));
        encodeDate(field, QDate(), out.data());
        QCOMPARE(out, QByteArray(10, ' '));
    }
};

QTEST_GUILESS_MAIN(TestCellCodec)
#include "tst_cell_codec.moc"
