/*
 * Checks queries over table records: a chain of calls describes the query, and run() carries it
 * out and gives a new TableData. A predicate picks the records, which are then grouped and
 * totalled or reduced to the selected fields, and put in order. The queries run over the records
 * of batches() in memory, and in the last test over an open Table, where the table's own filter
 * and order take part too. The expected values all follow from that one set of records.
 */
#include "platform/localtable/local_query.h"
#include "support/local_table_rows.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

namespace {

const std::vector<Field> kBatchFields = {{"sno", FieldType::Text, 3, 0},
                                         {"bp", FieldType::Number, 1, 0},
                                         {"m3", FieldType::Number, 5, 2},
                                         {"cno", FieldType::Text, 4, 0}};

// Seven records made for the edge cases: B has a load without m3, C has no m3 at all, bp 2 occurs
// once, and the last A is deleted.
TableData batches() {
    TableData data = tableRows(kBatchFields, {{"B", 1, 1.5, "11"},
                                              {"A", 1, 2.0, "12"},
                                              {"B", 2, 9.0, "21"},
                                              {"B", 1, QVariant(), "13"},
                                              {"A", 1, 0.5, "14"},
                                              {"C", 1, QVariant(), "15"},
                                              {"A", 1, 5.0, "16"}});
    // Rows count from 0 here, so 6 is the seventh record, A with 5.0. Counted in, it would raise
    // A's sum from 2.5 to 7.5.
    data.setDeleted(6, true);
    return data;
}

// Every record of a result as its values, in order.
QList<QVariantList> rowsOf(const TableData& data) {
    QList<QVariantList> rows;
    for (int row = 0; row < data.rowCount(); ++row) {
        QVariantList values;
        for (int field = 0; field < data.layout().count(); ++field)
            values << data.value(row, field);
        rows << values;
    }
    return rows;
}

bool isUnit1(const RecordRef& record) {
    return record.number(u"bp") == 1;
}

} // namespace

class TestLocalQuery : public QObject {
    Q_OBJECT

private slots:
    void groupsWithTotals() {
        // Count without a field counts records, with a field only those where it is not blank: B
        // has 2 loads and 1 weighed. A total without a name of its own takes the field's name, as
        // the sum of m3 does.
        const TableData result = LocalQuery()
                                     .where(isUnit1)
                                     .groupBy({"sno"})
                                     .total(Aggregate::Sum, "m3")
                                     .total(Aggregate::Count, {}, "loads")
                                     .total(Aggregate::Count, "m3", "weighed")
                                     .total(Aggregate::Min, "m3", "smallest")
                                     .total(Aggregate::Max, "cno", "lastcar")
                                     .total(Aggregate::First, "cno", "firstcar")
                                     .orderBy({{"sno"}})
                                     .run(batches());
        QStringList names;
        for (const Field& field : result.layout().fields())
            names << field.name;
        // The group key comes first, then the totals in the order they were asked for.
        QCOMPARE(names, (QStringList{"sno", "m3", "loads", "weighed", "smallest", "lastcar", "firstcar"}));
        QCOMPARE(result.layout().field(1).width, 10); // room for the sums
        QCOMPARE(result.layout().field(1).decimals, 2);

        const QVariant null;
        // With no m3 in group C, its sum and minimum are null and not 0, while its record still
        // counts as a load.
        QCOMPARE(rowsOf(result), (QList<QVariantList>{{"A", 2.5, 2, 2, 0.5, "14", "12"},
                                                      {"B", 1.5, 2, 1, 1.5, "13", "11"},
                                                      {"C", null, 1, 0, null, "15", "15"}}));
    }

    void totalsOverEverythingGiveOneRecord() {
        const TableData all =
            LocalQuery().total(Aggregate::Sum, "m3").total(Aggregate::Count, {}).run(batches());
        // 1.5 + 2.0 + 9.0 + 0.5 = 13.0. The two blank values add nothing but are among the 6
        // records; the deleted one is not.
        QCOMPARE(rowsOf(all), (QList<QVariantList>{{13.0, 6}}));

        const auto none = [](const RecordRef&) { return false; };
        // Without groups there is one record even when nothing matches. With groupBy(), as below,
        // no match means no group and so no record.
        QCOMPARE(rowsOf(LocalQuery()
                            .where(none)
                            .total(Aggregate::Sum, "m3")
                            .total(Aggregate::Count, {})
                            .run(batches())),
                 (QList<QVariantList>{{QVariant(), 0}}));
        QCOMPARE(
            LocalQuery().where(none).groupBy({"sno"}).total(Aggregate::Count, {}).run(batches()).rowCount(),
            0);
    }

    void selectsWhereAndOrders() {
        // The predicate reads bp, which is not selected, so it must be given the source record and
        // not the reduced one.
        const TableData result =
            LocalQuery().select({"cno", "m3"}).where(isUnit1).orderBy({{"m3", true}, {"cno"}}).run(batches());
        // Blanks come last when descending, and cno settles the tie between 13 and 15.
        QCOMPARE(rowsOf(result),
                 (QList<QVariantList>{
                     {"12", 2.0}, {"11", 1.5}, {"14", 0.5}, {"13", QVariant()}, {"15", QVariant()}}));
        QCOMPARE(LocalQuery().run(batches()).rowCount(), 6); // all fields, deleted record left out
    }

    void runsOverAnOpenTableAndIsSaved() {
        QTemporaryDir dir;
        const QString path = dir.filePath("day");
        writeTable(path, batches());
        Table table(path);
        table.setFilter([](const RecordRef& record) { return record.text(u"sno") != u"C"; });
        table.setOrder({{"cno", true}});
        const TableData totals =
            LocalQuery().groupBy({"sno"}).total(Aggregate::Sum, "m3", "total").run(table);

        // A result is a table like any other: it can be written to a file and read back by field
        // name.
        writeTable(dir.filePath("totals"), totals);
        // Groups come as the table's order meets them: car 21 of B first. C is filtered out.
        QCOMPARE(columnOf(dir.filePath("totals"), "sno"), (QVariantList{"B", "A"}));
        // B is 9.0 + 1.5, as bp 2 is not left out here, and A is 0.5 + 2.0.
        QCOMPARE(columnOf(dir.filePath("totals"), "total"), (QVariantList{10.5, 2.5}));
    }
};

QTEST_GUILESS_MAIN(TestLocalQuery)
#include "tst_local_query.moc"
