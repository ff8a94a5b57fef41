#include "panel/panel_import.h"

#include "panel/load_summary.h"
#include "panel/panel_texts.h"
#include "panel/report_table.h"
#include "platform/db/row_reader.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tovrel::panel {
namespace {

using M = BatchRecordMaterial;

// The materials summed per load of the import: G4 (the panel's AD9) is, G3 and S3 are not.
constexpr std::array kImportMaterials = {M::G1,  M::G2,  M::G4,  M::S1,  M::S2, M::C1,  M::C2,
                                         M::C3,  M::C4,  M::W1,  M::W2,  M::W3, M::AD1, M::AD2,
                                         M::AD3, M::AD4, M::AD5, M::AD6, M::AD7};

// The panel's quantities in the batch record's materials: W1 takes W3 in, the panel's AD6
// is AD7 (AD6 stays 0.00) and the integer part of its AD9 is G4.
Amounts panelAmounts(const std::array<double, 3>& g, const std::array<double, 3>& s,
                     const std::array<double, 4>& c, const std::array<double, 3>& w,
                     const std::array<double, 6>& ad, double ad9) {
    Amounts a;
    for (BatchRecordMaterial m : allMaterials())
        a[m] = 0.0;
    a[M::G1] = g[0];
    a[M::G2] = g[1];
    a[M::G3] = g[2];
    a[M::G4] = std::trunc(ad9);
    a[M::S1] = s[0];
    a[M::S2] = s[1];
    a[M::S3] = s[2];
    a[M::C1] = c[0];
    a[M::C2] = c[1];
    a[M::C3] = c[2];
    a[M::C4] = c[3];
    a[M::W1] = w[0] + w[2];
    a[M::W2] = w[1];
    a[M::W3] = w[2];
    a[M::AD1] = ad[0];
    a[M::AD2] = ad[1];
    a[M::AD3] = ad[2];
    a[M::AD4] = ad[3];
    a[M::AD5] = ad[4];
    a[M::AD7] = ad[5];
    return a;
}

// The twelve grading shares of G1, G2, S1 and S2 that the summary rows set to 0.
constexpr std::array kSummaryGrading = {&DayRow::g1s1, &DayRow::g1s2, &DayRow::g1s3, &DayRow::g2s1,
                                        &DayRow::g2s2, &DayRow::g2s3, &DayRow::s1g1, &DayRow::s1g2,
                                        &DayRow::s1g3, &DayRow::s2g1, &DayRow::s2g2, &DayRow::s2g3};

// The load's serial on all three rows; its customer in site_code of the set-sum and error
// rows and in cust_name of the weighed-sum row.
void decorateSummary(const DayRow& last, DayRow& summary) {
    summary.batch = last.batch;
    summary.bcnt = std::nullopt;
    // The list holds pointers to members, so one loop clears the twelve shares. S3's shares are
    // not in it and keep what the summary row came with.
    for (OptionalNumber DayRow::*share : kSummaryGrading)
        summary.*share = 0.0;
    // Both branches read cust_name of the load's last batch; panelBatchRow gave that row the same
    // code in cust_name and site_code.
    if (summary.kind() == RowKind::WeighedSum)
        summary.cust_name = last.cust_name;
    else
        summary.site_code = last.cust_name;
}

// Kind A's text columns beside the batch-row ones: BP is the unit text ("1-1"), which the
// batch number ends with.
QVariant unitTextOf(const DayRow& row) {
    // Everything after the first three characters: "0121-1" gives "1-1". The cut is by position,
    // so a change in the length of the batch number's front part has to be followed here. A row
    // without a batch number gives an empty text.
    return row.bno.isEmpty() ? QString() : row.bno.mid(3);
}

// The order of the pushes is the order of the fields in the written table. g3 is left out,
// although panelAmounts fills it.
std::vector<ReportColumn> importColumnsA() {
    std::vector<ReportColumn> columns{dateColumn("Date"),
                                      textColumn("Time", 8),
                                      textColumn("bno", 10),
                                      textColumn("CNo", 10),
                                      numberColumn("sno", 10, 0),
                                      textColumn("type", 12),
                                      {{"BP", localtable::FieldType::Text, 8, 0}, unitTextOf},
                                      numberColumn("Hogi", 1, 0),
                                      numberColumn("M3", 6, 2)};
    for (const char* name : {"smG1", "smG2", "smS1", "smS2", "g1s1", "g1s2", "g1s3", "g2s1", "g2s2", "g2s3",
                             "s1g1", "s1g2", "s1g3", "s2g1", "s2g2", "s2g3", "s3g1", "s3g2", "s3g3"})
        columns.push_back(numberColumn(name, 6, 2));
    for (const char* name : {"w1", "w2", "w3", "c1",  "c2",  "c3",  "c4",  "g1",  "g2",  "g4",
                             "s1", "s2", "s3", "AD1", "AD2", "AD3", "AD4", "AD5", "AD6", "AD7"})
        columns.push_back(amountColumn(name));
    columns.push_back(numberColumn("sl", 3, 0));
    columns.push_back(numberColumn("g5", 1, 0));
    columns.push_back(textColumn("cust_name", kPanelCustomerWidth));
    columns.push_back(textColumn("site_code", kPanelCustomerWidth));
    return columns;
}

// Kind B: the QC records of both units as the table lists them; the grading shares of G1 in
// S2, G2 in S1, S1 in G2 and S2 in G1 come from g4s4, g5s5, s4g4 and s5g5.
std::vector<ReportColumn> importColumnsB(const QDate& day) {
    const auto share = [](const char* name, OptionalNumber DayRow::*from) {
        return ReportColumn{{name, localtable::FieldType::Number, 6, 2},
                            [from](const DayRow& r) { return r.*from ? QVariant(*(r.*from)) : QVariant(); }};
    };
    std::vector<ReportColumn> columns{
        dateColumn("date"),     textColumn("time", 8), textColumn("bno", 10),   numberColumn("sno", 10, 0),
        textColumn("type", 12), textColumn("cno", 10), numberColumn("m3", 6, 2)};
    for (const char* name : {"smg1", "smg2", "sms1", "sms2"})
        columns.push_back(numberColumn(name, 6, 2));
    columns.push_back(numberColumn("g5", 3, 0));
    for (const char* name : {"g1s1", "g2s2", "s1g1", "s2g2"})
        columns.push_back(numberColumn(name, 6, 2));
    columns.push_back(share("g1s2", &DayRow::g4s4));
    columns.push_back(share("g2s1", &DayRow::g5s5));
    columns.push_back(share("s1g2", &DayRow::s4g4));
    columns.push_back(share("s2g1", &DayRow::s5g5));
    for (const char* name : {"g1", "g2", "g3", "g4", "s1", "s2", "c1", "c2", "c3", "c4"})
        columns.push_back(amountColumn(name));
    columns.push_back({{"w1", localtable::FieldType::Number, 10, 2},
                       [](const DayRow& r) { return QVariant(r.amounts.kg(M::W1) + r.amounts.kg(M::W3)); }});
    for (const char* name : {"w2", "w3", "w4", "w5", "ad1", "ad2", "ad3", "ad4", "ad5", "ad6", "ad7"})
        columns.push_back(amountColumn(name));
    columns.push_back({{"site_code", localtable::FieldType::Text, 10, 0},
                       [day](const DayRow& r) { return QVariant(kindBSiteCode(day, r)); }});
    if (day < kSiteCodeCutOver) columns.push_back(numberColumn("bp", 1, 0));
    // Last, so every column before it stays where it was: which kind of record the row is.
    // The table holds the set and the weighed record of every batch, and a print record of
    // the pipeline (no kind) too; a count or sum of batches takes the weighed ones alone.
    columns.push_back(numberColumn("gubun", 1, 0));
    return columns;
}

// The QC record columns kind B reads, in this order.
const QStringList kKindBColumns{"date", "time", "bno", "sno",  "type", "cno",  "m3",    "smg1", "smg2",
                                "sms1", "sms2", "g5",  "g1s1", "g2s2", "s1g1", "s2g2",  "g4s4", "g5s5",
                                "s4g4", "s5g5", "g1",  "g2",   "g3",   "g4",   "s1",    "s2",   "c1",
                                "c2",   "c3",   "c4",  "w1",   "w2",   "w3",   "w4",    "w5",   "ad1",
                                "ad2",  "ad3",  "ad4", "ad5",  "ad6",  "ad7",  "hcode", "bp",   "gubun"};

DayRow kindBRecord(const db::RowReader& in) {
    DayRow r;
    int c = 0;
    r.date = in.date(c++);
    r.time = in.text(c++);
    r.bno = in.text(c++);
    r.sno = in.number(c++);
    r.type = in.text(c++);
    r.cno = in.text(c++);
    for (OptionalNumber DayRow::*m : {&DayRow::m3, &DayRow::smg1, &DayRow::smg2, &DayRow::sms1, &DayRow::sms2,
                                      &DayRow::g5, &DayRow::g1s1, &DayRow::g2s2, &DayRow::s1g1, &DayRow::s2g2,
                                      &DayRow::g4s4, &DayRow::g5s5, &DayRow::s4g4, &DayRow::s5g5})
        r.*m = in.number(c++);
    for (BatchRecordMaterial m :
         {M::G1, M::G2, M::G3, M::G4, M::S1,  M::S2,  M::C1,  M::C2,  M::C3,  M::C4,  M::W1,
          M::W2, M::W3, M::W4, M::W5, M::AD1, M::AD2, M::AD3, M::AD4, M::AD5, M::AD6, M::AD7})
        r.amounts[m] = in.number(c++);
    r.hcode = in.text(c++);
    r.bp = in.number(c++);
    r.gubun = in.number(c++);
    return r;
}

// An empty vector means a day without records; nullopt means the read failed.
std::optional<std::vector<DayRow>> readKindB(const db::Connection& qc, const RunState& state,
                                             const QDate& day) {
    // The names are quoted for the server's dialect, as some of them, like date and time, are also
    // words of SQL.
    QStringList columns;
    for (const QString& column : kKindBColumns)
        columns << db::quoteIdentifier(qc.dialect, column);
    // All seven texts go into one arg call, which replaces the markers in a single pass. The three
    // question marks are bound below in the same order: company code, plant code, day. There is no
    // condition on the unit; the sort by bp keeps each unit's records together, and
    // identity_column fixes the order within it.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? ORDER BY %6, %7")
                            .arg(columns.join(QStringLiteral(", ")),
                                 db::quoteIdentifier(qc.dialect, QStringLiteral("ds1000000")),
                                 db::quoteIdentifier(qc.dialect, QStringLiteral("법인코드")),
                                 db::quoteIdentifier(qc.dialect, QStringLiteral("공장코드")),
                                 db::quoteIdentifier(qc.dialect, QStringLiteral("date")),
                                 db::quoteIdentifier(qc.dialect, QStringLiteral("bp")),
                                 db::quoteIdentifier(qc.dialect, QStringLiteral("identity_column")));
    db::RowReader reader(qc, sql, {state.V_법인코드, state.V_공장코드, day});
    std::vector<DayRow> rows;
    while (reader.next())
        rows.push_back(kindBRecord(reader));
    // next() also turns false when reading breaks off, so ok() is asked after the loop; the rows
    // read until then are dropped and no partial day is written.
    if (!reader.ok()) return std::nullopt;
    return rows;
}

// A missing amount counts as 0, so it still adds its text to the customer code kindBSiteCode puts
// together.
QString wholeNumber(const OptionalNumber& value) {
    return decimalText(value.value_or(0), 0);
}

const QString kStopTitle = QStringLiteral("작업중지");

// The whole table swapped in at once; a table another window holds for its own use is
// shown as it is and leaves the previous table in place.
std::optional<ImportResult> writeTable(const WorkFolder& work, const QString& name,
                                       const localtable::TableData& data, Dialogs& dialogs) {
    const QString path = work.path(name);
    try {
        // Rebuilt from the servers at every print: a power cut may cost the table, never
        // leave half of one.
        localtable::writeTable(path, data, {}, nullptr, localtable::Durability::Scratch);
    } catch (const localtable::TableError& e) {
        // The user is told here, so the caller only passes the nullopt on.
        dialogs.message(e.message(), kStopTitle, Icon::Stop);
        return std::nullopt;
    }
    // The caller opens the file by the path returned here. For kind A the row count includes the
    // summary rows.
    return ImportResult{localtable::tableFilePath(path), data.rowCount()};
}

// An import that failed takes the previous import's table away, so that no later
// per-customer form shows an earlier day's rows as if they were this one's.
void dropPreviousTable(const WorkFolder& work, const QString& name) {
    QFile::remove(localtable::tableFilePath(work.path(name)));
}

} // namespace

DayRow panelBatchRow(const PanelDayRow& p, int unit) {
    DayRow r;
    // Only the first ten characters are parsed, so a time of day behind the date does no harm.
    // Text that is no ISO date gives an invalid QDate and no error.
    r.date = QDate::fromString(QStringView(p.date).trimmed().left(10), Qt::ISODate);
    r.time = p.time.left(8);
    r.bno = panelBatchNumber(p.serial, unit, p.hogi);
    // batch holds the load's serial as a number. The batch within the load is PanelDayRow::batch,
    // which mergePanelDays uses for sorting.
    r.batch = leadingNumber(p.serial);
    // The unit is the one whose server the row came from; the row's own hogi goes into the batch
    // number only.
    r.hogi = unit;
    r.bp = unit;
    r.cno = p.truck.trimmed();
    r.sno = leadingNumber(p.item);
    r.type = mixTypeText(p.itemName);
    r.m3 = p.qty;
    r.smg1 = p.moistG1;
    r.smg2 = p.moistG2;
    r.sms1 = p.moistS1;
    r.sms2 = p.moistS2;
    r.amounts = panelAmounts(p.g, p.s, p.c, p.w, p.ad, p.ad9);
    r.setAmounts = panelAmounts(p.setG, p.setS, p.setC, p.setW, p.setAd, p.setAd9);
    // One line of three shares per bin, in the order G1, G2, S1, S2, S3. The loop below depends on
    // this order to choose the source.
    const std::array<std::array<OptionalNumber DayRow::*, 3>, 5> grading{{
        {&DayRow::g1s1, &DayRow::g1s2, &DayRow::g1s3},
        {&DayRow::g2s1, &DayRow::g2s2, &DayRow::g2s3},
        {&DayRow::s1g1, &DayRow::s1g2, &DayRow::s1g3},
        {&DayRow::s2g1, &DayRow::s2g2, &DayRow::s2g3},
        {&DayRow::s3g1, &DayRow::s3g2, &DayRow::s3g3},
    }};
    // Bins 0 and 1 read pass, bins 2 to 4 read remains counted from 0 again: bin 3 with i = 1 sets
    // s2g2 from remains[1][1].
    for (std::size_t bin = 0; bin < 5; ++bin)
        for (std::size_t i = 0; i < 3; ++i)
            r.*grading[bin][i] = bin < 2 ? p.pass[bin][i] : p.remains[bin - 2][i];
    r.cust_name = r.site_code = panelCustomerCode(unit, p.fieldCode);
    r.g5 = 0.0;
    r.sl = 0.0;
    return r;
}

namespace {

// Both units' rows converted and merged, with the loads' summary rows, one at a time to `sink`.
void streamMergedPanelDays(std::span<const PanelDayRow> unit1, std::span<const PanelDayRow> unit2,
                           const std::function<void(DayRow&&)>& sink) {
    // The order is found on small keys first, so that each row is made once, in its place.
    struct Key {
        double serial, batch;
        int unit;
        const PanelDayRow* row;
    };
    std::vector<Key> keys;
    keys.reserve(unit1.size() + unit2.size());
    for (const auto& [unit, rows] : {std::pair{1, unit1}, std::pair{2, unit2}})
        for (const PanelDayRow& p : rows)
            keys.push_back({leadingNumber(p.serial), p.batch, unit, &p});
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return std::tie(a.serial, a.batch, a.unit) < std::tie(b.serial, b.batch, b.unit);
    });
    // A load's summary rows follow its batches as the walk places them: sorting again by
    // serial and row kind would part them when a truck change splits one serial.
    std::size_t made = 0;
    streamWithLoadSummaries(
        [&](DayRow& row) {
            if (made == keys.size()) return false;
            row = panelBatchRow(*keys[made].row, keys[made].unit);
            ++made;
            return true;
        },
        {endsOnTruckChange, kImportMaterials, decorateSummary}, sink);
}

const std::vector<ReportColumn>& columnsA() {
    static const std::vector<ReportColumn> columns = importColumnsA();
    return columns;
}

} // namespace

localtable::TableData importTableA(std::span<const PanelDayRow> unit1, std::span<const PanelDayRow> unit2) {
    // A load has one batch at least, so the rows with their summaries are at most four
    // times the batches; room that is not filled is never touched.
    ReportTableBuilder table(columnsA(), static_cast<int>(4 * (unit1.size() + unit2.size())));
    streamMergedPanelDays(unit1, unit2, [&](DayRow&& row) { table.add(row); });
    return table.take();
}

QString kindBSiteCode(const QDate& day, const DayRow& record) {
    // The cut-over day itself already takes hcode.
    if (day < kSiteCodeCutOver)
        return wholeNumber(record.amounts[M::W4]) + wholeNumber(record.amounts[M::W5]);
    return record.hcode;
}

std::optional<ImportResult> 파일유무검사5(RunState& state, const QString& kind, const QDate& day,
                                          db::Connections& connections, const PanelServers& servers,
                                          const WorkFolder& work, Dialogs& dialogs) {
    if (kind != u"A") {
        const std::optional<std::vector<DayRow>> records =
            readKindB(connections.connection(state.nhnd), state, day);
        if (!records) {
            dropPreviousTable(work, kImportTableB);
            dialogs.message(QStringLiteral("데이터 읽기 실패"), kStopTitle);
            return std::nullopt;
        }
        const std::vector<ReportColumn> columns = importColumnsB(day);
        return writeTable(work, kImportTableB, reportTableData(columns, *records), dialogs);
    }

    int* const handles[] = {&state.nhnd1, &state.nhnd2};
    for (const int unit : {1, 2}) {
        *handles[unit - 1] = openPanelServer(connections, servers, unit);
        if (*handles[unit - 1] < 0) {
            dropPreviousTable(work, kImportTableA);
            dialogs.message(QStringLiteral("판넬 서버에 연결할 수 없습니다.(%1호기)").arg(unit),
                            QStringLiteral("Server Connect Error"), Icon::Stop);
            return std::nullopt;
        }
    }
    std::vector<PanelDayRow> days[2];
    for (const int unit : {1, 2}) {
        std::optional<std::vector<PanelDayRow>> rows =
            readPanelDay(connections.connection(*handles[unit - 1]), unit, day);
        if (!rows) {
            dropPreviousTable(work, kImportTableA);
            dialogs.message(QStringLiteral("%1호기 데이터 읽기 실패").arg(unit), kStopTitle);
            return std::nullopt;
        }
        days[unit - 1] = std::move(*rows);
    }
    return writeTable(work, kImportTableA, importTableA(days[0], days[1]), dialogs);
}

} // namespace tovrel::panel
