/*
 * Checks the row type that holds one truck: its column list, its access by name or index, and its
 * construction from a query row. The names, the field descriptions and the members must agree
 * position by position, because a value written through an index has to land in the member of that
 * name. The tests pin the order first, then the conversions that setValue accepts, then the round
 * trip through the indexes.
 */
#include "qc/truck_row.h"

#include <QTest>

using namespace tovrel::qc;

class TruckRowTest : public QObject {
    Q_OBJECT

private slots:
    // The CSV header and the local table follow this order.
    void columnOrder() {
        const QStringList names = TruckRow::columnNames();
        // 46 is 2 truck columns, 35 batch columns and 9 derived ones. The batch columns therefore
        // fill indexes 2 to 36 and the derived ones start at 37.
        QCOMPARE(names.size(), 46);
        QCOMPARE(names.mid(0, 4), (QStringList{"bn", "cn", "date", "time"}));
        QCOMPARE(names.mid(25, 4), (QStringList{"ssms1", "sms1", "n28t", "n28c"}));
        QCOMPARE(names.mid(35, 2), (QStringList{"bp", "bcnt"}));
        QCOMPARE(names.mid(37), (QStringList{"s_gol1", "s_gol2", "s_gol3", "s_w1", "s_w2", "s_wc1", "s_wc2",
                                             "s_wc3", "s_sa1"}));
        // The batch part must stay one unbroken block in BatchRow's own order; a column added
        // there moves all the derived ones.
        QCOMPARE(names.mid(2, 35), BatchRow::columnNames());
        QCOMPARE(TruckRow::fields().size(), std::size_t(46));
    }

    // A load of 1000 kg and more keeps its derived values in the table, with their decimals.
    void derivedFieldsHoldALoad() {
        for (const auto& field : TruckRow::fields()) {
            if (!field.name.startsWith("s_")) continue;
            // One place of the width goes to the decimal point: a width of 8 with 2 decimals
            // leaves 5 integer digits, the least allowed here.
            const int integerDigits = field.width - field.decimals - 1;
            QVERIFY2(integerDigits >= 5, qPrintable(field.name));
            const bool ratio = field.name.startsWith("s_wc") || field.name == "s_sa1";
            QCOMPARE(field.decimals, ratio ? 2 : 1);
        }
    }

    // Values as result sets and the grid's editor hand them over.
    void setValue_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("stored");

        const QVariant nullNumber(QMetaType::fromType<double>());
        QTest::newRow("number") << "s1" << QVariant(412.5) << true << QVariant(412.5);
        QTest::newRow("number as text (psqlODBC)") << "ssms1" << QVariant(" 4.37 ") << true << QVariant(4.37);
        QTest::newRow("integer") << "bp" << QVariant(2) << true << QVariant(2.0);
        QTest::newRow("null number") << "n28t" << nullNumber << true << nullNumber;
        QTest::newRow("invalid variant") << "n28t" << QVariant() << true << nullNumber;
        QTest::newRow("blank text as number") << "n28t" << QVariant("  ") << true << nullNumber;
        // Refused input leaves the field alone, so the expected value is the 7.0 that the slot
        // sets beforehand.
        QTest::newRow("not a number") << "n28t" << QVariant("18a") << false << QVariant(7.0);
        QTest::newRow("date") << "date" << QVariant(QDate(2024, 3, 5)) << true << QVariant(QDate(2024, 3, 5));
        QTest::newRow("date as text (SQLite)")
            << "date" << QVariant("2024-03-05") << true << QVariant(QDate(2024, 3, 5));
        QTest::newRow("date with a time part")
            << "date" << QVariant("2024-03-05 00:00:00.000") << true << QVariant(QDate(2024, 3, 5));
        QTest::newRow("not a date") << "date" << QVariant("05.03.2024") << false
                                    << QVariant(QDate(2000, 1, 1));
        QTest::newRow("text kept as given") << "spare1" << QVariant("0.0 ") << true << QVariant("0.0 ");
        QTest::newRow("upper-case label") << "SPARE2" << QVariant("12") << true << QVariant("12");
        // An unknown name is refused on writing and reads back as an invalid variant.
        QTest::newRow("unknown column") << "g4" << QVariant(1.0) << false << QVariant();
    }
    void setValue() {
        QFETCH(QString, column);
        QFETCH(QVariant, given);
        QFETCH(bool, accepted);
        QFETCH(QVariant, stored);

        TruckRow row;
        // These presets make a refused value visible: a setter that cleared the field before
        // parsing would lose them.
        row.n28t = 7.0;
        row.date = QDate(2000, 1, 1);
        QCOMPARE(row.setValue(column, given), accepted);
        const QVariant read = row.value(column);
        // The null flag is compared by itself so that a null number cannot pass for a stored 0.
        QCOMPARE(read.isNull(), stored.isNull());
        QCOMPARE(read, stored);
        // Reading by index must agree with reading by name. For "SPARE2" this also requires
        // columnIndex to ignore case. Refused rows are left out because an unknown name has no
        // column to read.
        if (accepted) QCOMPARE(row.value(TruckRow::columnIndex(column)), read);
    }

    // Every column reads back what was written to it, through its index.
    void everyColumnRoundTrips() {
        TruckRow row;
        for (int i = 0; i < TruckRow::columnNames().size(); ++i) {
            const auto type = TruckRow::fields()[std::size_t(i)].type;
            // The value depends on the index, so two columns that share a member or are swapped
            // cannot both read back correctly. The date column at index 2 gets 3 January.
            const QVariant value =
                type == tovrel::localtable::FieldType::Date   ? QVariant(QDate(2024, 1, i + 1))
                : type == tovrel::localtable::FieldType::Text ? QVariant(QString("t%1").arg(i))
                                                              : QVariant(i + 0.5);
            QVERIFY(row.setValue(i, value));
        }
        // Reading starts only after all the writes; a check straight after each write would not
        // notice a later column overwriting an earlier one.
        for (int i = 0; i < TruckRow::columnNames().size(); ++i) {
            const auto type = TruckRow::fields()[std::size_t(i)].type;
            if (type == tovrel::localtable::FieldType::Number) QCOMPARE(row.value(i).toDouble(), i + 0.5);
            if (type == tovrel::localtable::FieldType::Text)
                QCOMPARE(row.value(i).toString(), QString("t%1").arg(i));
        }
        // Reads the members directly, since a wrong mapping used for both writing and reading
        // would cancel out above. s_sa1 is the last column, index 45, hence 45.5.
        QCOMPARE(row.s1, tovrel::OptionalNumber(TruckRow::columnIndex("s1") + 0.5));
        QCOMPARE(row.s_sa1, tovrel::OptionalNumber(45.5));
    }

    // The constructor puts trimmed copies of bno and cno into bn and cn and leaves bno padded as
    // queried. The moisture is still 52 here, not yet converted to percent, and the derived s_sa1
    // starts at 0 rather than null.
    void fromQueryRow() {
        BatchRow query;
        query.bno = "  0042 ";
        query.cno = " 7788  ";
        query.ssms1 = 52;
        const TruckRow row(query);
        QCOMPARE(row.bn, QString("0042"));
        QCOMPARE(row.cn, QString("7788"));
        QCOMPARE(row.bno, query.bno);
        QCOMPARE(row.ssms1, tovrel::OptionalNumber(52));
        QCOMPARE(row.s_sa1, tovrel::OptionalNumber(0));
    }
};

QTEST_GUILESS_MAIN(TruckRowTest)
#include "tst_truck_row.moc"
