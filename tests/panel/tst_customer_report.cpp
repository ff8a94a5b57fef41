#include "panel/customer_report.h"
#include "platform/localtable/table.h"
#include "platform/paths/work_folder.h"
#include "support/local_table_rows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::panel;
using localtable::Field;
using localtable::FieldType;

namespace {

const std::vector<Field> kFields{{"bno", FieldType::Text, 10, 0},      {"sno", FieldType::Text, 5, 0},
                                 {"m3", FieldType::Number, 6, 2},      {"g5", FieldType::Number, 1, 0},
                                 {"g1s1", FieldType::Number, 6, 2},    {"g1", FieldType::Number, 10, 2},
                                 {"cust_name", FieldType::Text, 4, 0}, {"site_code", FieldType::Text, 4, 0}};

// Two loads of the both-units import: customer "0000" on unit 1 (mix "25"), customer "S01"
// on unit 2 (mix "025", the same code written another way), and a unit-1 load of mix 30.
// The set-sum and error rows carry the customer in site_code, the weighed-sum row in
// cust_name only.
const QList<QVariantList> kImportRows{
    {"0011-1", "25", 1.5, 0, 2.5, 1000, "0000", "0000"},
    {"0011-1", "25", 1.5, 0, 2.5, 1010, "0000", "0000"},
    {"", "25", 0, 1, 0, 2000, "", "0000"},
    {"", "25", 0, 2, 0, 2010, "0000", ""},
    {"", "25", 0, 3, 0, 0.5, "", "0000"},
    {"0022-1", "025", 2, 0, 3, 900, "S01", "S01"},
    {"", "025", 0, 1, 0, 900, "", "S01"},
    {"", "025", 0, 2, 0, 900, "S01", ""},
    {"", "025", 0, 3, 0, 0, "", "S01"},
    {"0031-1", "30", 1, 0, 1, 500, "0000", "0000"},
    {"", "30", 0, 1, 0, 500, "", "0000"},
    {"", "30", 0, 2, 0, 500, "0000", ""},
    {"", "30", 0, 3, 0, 0, "", "0000"},
};

QVariantList column(const localtable::TableData& data, const QString& field) {
    QVariantList values;
    for (int r = 0; r < data.rowCount(); ++r)
        values << data.value(r, data.fieldIndex(field));
    return values;
}

} // namespace

class TestCustomerReport : public QObject {
    Q_OBJECT

private slots:
    void listsLeaveOutRowsWithoutVolume() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("super1");
        const WorkFolder work(dir.path());
        localtable::Table rows(test::writeRows(dir.filePath("ger_da5.dbf"), kFields, kImportRows));
        QCOMPARE(writeCustomerList(work, rows), (QStringList{"0000", "S01"}));
        QCOMPARE(test::columnOf(dir.filePath("super1/GUBUN1.dbf"), "site_code"),
                 (QVariantList{"0000", "S01"}));
        QCOMPARE(writeMixList(work, rows, "0000"), (QStringList{"25", "30"}));
        QCOMPARE(test::columnOf(dir.filePath("super1/HGUBUN11.dbf"), "sno"), (QVariantList{"25", "30"}));
        QCOMPARE(writeMixList(work, rows, "S01"), QStringList{"025"});
    }

    // The both-units form of kind A compares the panel's item code as text; every other
    // form compares numbers, so "025" is mix 25 there.
    void selection_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("mix");
        QTest::addColumn<int>("match");
        QTest::addColumn<QVariantList>("g5");
        QTest::newRow("set-sum and error rows go with their load")
            << "0000"
            << "25" << int(MixMatch::Text) << QVariantList{0., 0., 1., 3.};
        QTest::newRow("text: 25 is not 025") << "S01"
                                             << "25" << int(MixMatch::Text) << QVariantList{};
        QTest::newRow("number: 25 is 025") << "S01"
                                           << "25" << int(MixMatch::Number) << QVariantList{0., 1., 3.};
        QTest::newRow("another mix") << "0000"
                                     << "30" << int(MixMatch::Number) << QVariantList{0., 1., 3.};
    }
    void selection() {
        QFETCH(QString, customer);
        QFETCH(QString, mix);
        QFETCH(int, match);
        QFETCH(QVariantList, g5);
        QTemporaryDir dir;
        localtable::Table rows(test::writeRows(dir.filePath("ger_da5.dbf"), kFields, kImportRows));
        const localtable::TableData selected =
            selectCustomerRows(rows, customer, mix, static_cast<MixMatch>(match), "A");
        QCOMPARE(column(selected, "g5"), g5);
    }

    // The report's columns: kind A copies the per-bin shares into the cross shares; a
    // column the rows do not carry (g3, w4 of kind B here) is blank.
    void reportColumns() {
        QTemporaryDir dir;
        localtable::Table rows(test::writeRows(dir.filePath("ger_da1.dbf"), kFields, kImportRows));
        const localtable::TableData a = selectCustomerRows(rows, "S01", "25", MixMatch::Number, "A");
        QCOMPARE(column(a, "g1s2"), (QVariantList{3., 0., 0.}));
        QCOMPARE(column(a, "G1"), (QVariantList{900., 900., 0.}));
        QCOMPARE(a.layout().field(a.layout().count() - 1).name, QString("site_code"));
        QCOMPARE(a.layout().indexOf(u"w4"), -1);
        const localtable::TableData b = selectCustomerRows(rows, "S01", "25", MixMatch::Number, "B");
        QCOMPARE(column(b, "g1s2"), (QVariantList{QVariant(), QVariant(), QVariant()}));
        QCOMPARE(column(b, "w4"), (QVariantList{QVariant(), QVariant(), QVariant()}));
        // The collectors' rows are weighed records: kind B's report counts them as such.
        QCOMPARE(column(b, "gubun"), (QVariantList{1., 1., 1.}));
        QCOMPARE(customerLayout("A"), QString("ASUPPRT2"));
        QCOMPARE(customerLayout("B"), QString("SUPPRT2"));
    }

    // The import of kind B holds both records of every batch, in the order they were written
    // (here the weighed ones of a load first). The report's rows put each set record right
    // before its weighed one; a record of neither kind (the pipeline's) keeps its place.
    void kindBPairsEachBatchsRecords() {
        const std::vector<Field> fields{
            {"date", FieldType::Date, 8, 0},       {"time", FieldType::Text, 8, 0},
            {"bno", FieldType::Text, 10, 0},       {"sno", FieldType::Number, 10, 0},
            {"m3", FieldType::Number, 6, 2},       {"g5", FieldType::Number, 3, 0},
            {"site_code", FieldType::Text, 10, 0}, {"gubun", FieldType::Number, 1, 0}};
        const QDate day(2024, 3, 5);
        const QList<QVariantList> records{
            {day, "08:00:00", "1", 25, 2, 0, "H1", 1}, {day, "08:02:00", "2", 25, 2, 0, "H1", 1},
            {day, "08:00:00", "1", 25, 2, 0, "H1", 0}, {day, "0802", "", 25, 2, 0, "H1", QVariant()},
            {day, "08:02:00", "2", 25, 2, 0, "H1", 0}, {day, "08:04:00", "3", 25, 2, 0, "H1", 0},
        };
        QTemporaryDir dir;
        localtable::Table rows(test::writeRows(dir.filePath("ger_ds1.dbf"), fields, records));
        const localtable::TableData b = selectCustomerRows(rows, "H1", "25", MixMatch::Number, "B");
        QCOMPARE(column(b, "BNO"), (QVariantList{"1", "1", "2", "2", "", "3"}));
        QCOMPARE(column(b, "gubun"), (QVariantList{0., 1., 0., 1., QVariant(), 0.}));
    }
};

QTEST_GUILESS_MAIN(TestCustomerReport)
#include "tst_customer_report.moc"
