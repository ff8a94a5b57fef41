/*
 * Builds the list that ties each batch record column name to the DayRow member or material holding
 * its value. Each pair passes through bind, which checks the name against the batch record
 * columns, and the finished list is sorted into the order of batchRecordColumnList(). It is built
 * once, and the day's select and the conversion of its values both follow it.
 */
#include "panel/day_row_columns.h"

#include "shell/batch_record_columns.h"

#include <algorithm>
#include <vector>

namespace tovrel::panel {
namespace {

DayRowColumn bind(QStringView name, DayRowMember member) {
    return {std::visit(
                [name](auto pointer) {
                    // A material is an enum value, not a member pointer, so it has no type to
                    // check the column against. Its quantity lives in Amounts as an
                    // OptionalNumber, and that is the type the column's kind is compared with.
                    if constexpr (std::is_same_v<decltype(pointer), BatchRecordMaterial>)
                        return checkedBatchColumn(
                            name, holdsBatchColumn<OptionalNumber>(batchRecordColumn(name).kind));
                    else
                        return batchColumnFor(name, pointer);
                },
                member),
            member};
}

// The members written out here are those with a DayRow field of their own; the quantities of the
// materials follow in the loop below. batch, cust_name and hogi are left out because they are not
// read: joinSetRecords fills them from bcnt, saho and bp.
std::vector<DayRowColumn> makeColumns() {
    std::vector<DayRowColumn> c = {
        bind(u"법인코드", &DayRow::법인코드),
        bind(u"공장코드", &DayRow::공장코드),
        bind(u"date", &DayRow::date),
        bind(u"time", &DayRow::time),
        bind(u"bno", &DayRow::bno),
        bind(u"cno", &DayRow::cno),
        bind(u"sno", &DayRow::sno),
        bind(u"type", &DayRow::type),
        bind(u"m3", &DayRow::m3),
        bind(u"smg1", &DayRow::smg1),
        bind(u"smg2", &DayRow::smg2),
        bind(u"sms1", &DayRow::sms1),
        bind(u"sms2", &DayRow::sms2),
        bind(u"ssms1", &DayRow::ssms1),
        bind(u"g1s1", &DayRow::g1s1),
        bind(u"g2s2", &DayRow::g2s2),
        bind(u"s1g1", &DayRow::s1g1),
        bind(u"s2g2", &DayRow::s2g2),
        bind(u"g4s4", &DayRow::g4s4),
        bind(u"g5s5", &DayRow::g5s5),
        bind(u"s4g4", &DayRow::s4g4),
        bind(u"s5g5", &DayRow::s5g5),
        bind(u"g1s2", &DayRow::g1s2),
        bind(u"g1s3", &DayRow::g1s3),
        bind(u"g2s1", &DayRow::g2s1),
        bind(u"g2s3", &DayRow::g2s3),
        bind(u"s1g2", &DayRow::s1g2),
        bind(u"s1g3", &DayRow::s1g3),
        bind(u"s2g1", &DayRow::s2g1),
        bind(u"s2g3", &DayRow::s2g3),
        bind(u"s3g1", &DayRow::s3g1),
        bind(u"s3g2", &DayRow::s3g2),
        bind(u"s3g3", &DayRow::s3g3),
        bind(u"msx", &DayRow::msx),
        bind(u"g5", &DayRow::g5),
        bind(u"sl", &DayRow::sl),
        bind(u"gubun", &DayRow::gubun),
        bind(u"bp", &DayRow::bp),
        bind(u"bcnt", &DayRow::bcnt),
        bind(u"saho", &DayRow::saho),
        bind(u"hcode", &DayRow::hcode),
        bind(u"n28t", &DayRow::n28t),
        bind(u"n28c", &DayRow::n28c),
        bind(u"spare1", &DayRow::spare1),
        bind(u"spare2", &DayRow::spare2),
        bind(u"spare3", &DayRow::spare3),
        bind(u"spare4", &DayRow::spare4),
        bind(u"mixtime", &DayRow::mixtime),
        bind(u"air", &DayRow::air),
        bind(u"identity_column", &DayRow::identity_column),
    };
    for (BatchRecordMaterial m : allMaterials())
        c.push_back(bind(weighedColumn(m), m));
    // In table order, as the day's select lists them.
    const std::span<const BatchRecordColumn> table = batchRecordColumnList();
    // A column's place is its index in the table's list; a name not found there would get the
    // list's size and so sort last.
    const auto position = [table](const DayRowColumn& column) {
        return std::find_if(table.begin(), table.end(),
                            [&column](const BatchRecordColumn& t) { return t.name == column.name; }) -
               table.begin();
    };
    // Each comparison searches the table list twice, which is affordable because the sort runs
    // only once.
    std::stable_sort(c.begin(), c.end(), [&position](const DayRowColumn& a, const DayRowColumn& b) {
        return position(a) < position(b);
    });
    return c;
}

} // namespace

std::span<const DayRowColumn> dayRowColumns() {
    // Made on the first call and kept, so the returned span stays valid for later callers.
    static const std::vector<DayRowColumn> columns = makeColumns();
    return columns;
}

} // namespace tovrel::panel
