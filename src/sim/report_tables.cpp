/*
 * Turns simulated batches into in-memory report tables. dayReportTable lays out one day's batches
 * with summary rows; errorRateTable and customerTable read that table back, so they depend on its
 * column names, and errorRateTable also on its g5 row kinds and row order. periodTotalsTable sums
 * the batches directly. kMaterials links material columns to the simulated scales, and the running
 * sums are indexed by position in that list, not by material.
 */
#include "sim/report_tables.h"

#include "platform/text/number_field.h"

namespace tovrel::sim {
namespace {

using localtable::Field;
using localtable::FieldType;
using localtable::TableData;

Field text(const char* name, int width) {
    return {QString::fromLatin1(name), FieldType::Text, width, 0};
}
Field number(const char* name, int width, int decimals) {
    return {QString::fromLatin1(name), FieldType::Number, width, decimals};
}

// The material columns of the report tables and the simulated material each takes.
struct MaterialColumn {
    // name is the column for the weighed amount, setName the one for the set amount.
    const char* name;
    const char* setName;
    int material; // -1: the demo plant has no such scale (0)
};
// The order here is the order of the material columns and the index into the sum arrays, which
// take their length from this list. An entry with -1 still gets its columns, filled with 0.
// customerTable keeps its own list of names, so a new material has to be added there as well.
const MaterialColumn kMaterials[] = {
    {"g1", "sg1", G1},    {"g2", "sg2", G2},   {"g3", "sg3", -1},   {"g4", "sg4", -1},   {"s1", "ss1", S1},
    {"s2", "ss2", S2},    {"s3", "ss3", -1},   {"c1", "sc1", C1},   {"c2", "sc2", C2},   {"c3", "sc3", C3},
    {"c4", "sc4", -1},    {"w1", "sw1", W1},   {"w2", "sw2", W2},   {"w3", "sw3", -1},   {"ad1", "sad1", AD1},
    {"ad2", "sad2", AD2}, {"ad3", "sad3", -1}, {"ad4", "sad4", -1}, {"ad5", "sad5", -1}, {"ad6", "sad6", -1},
    {"ad7", "sad7", -1},
};

// Error bands (percent, limits inside) by material column.
std::pair<double, double> band(const QString& column) {
    // c1 has to be tested before the general c rule, or it would get the wider band: an error of
    // -1.5 is outside for c1 but inside for c2.
    if (column == u"c1") return {-1, 2};
    if (column.startsWith(u'c')) return {-2, 2};
    if (column.startsWith(u'w')) return {-2, 1};
    return {-3, 3};
}

// The result is negative when too little was weighed: set 200 and weighed 203 give 1.5, weighed
// 197 gives -1.5. A set amount of 0 gives 0 instead of a division by zero, even if something was
// weighed.
double percentError(double weighed, double set) {
    return set == 0 ? 0.0 : roundHalfAway((weighed - set) / set * 100.0, 1);
}

// Two separate loops put all weighed columns before all set columns. Rows are filled and read by
// name, so renaming a field here means renaming it in dayReportTable and in the functions that
// read the day table.
std::vector<Field> dayFields() {
    std::vector<Field> fields{Field{QStringLiteral("date"), FieldType::Date, 8, 0},
                              text("time", 8),
                              text("bno", 10),
                              text("cno", 10),
                              number("sno", 6, 0),
                              text("type", 20),
                              number("bp", 1, 0),
                              number("hogi", 1, 0),
                              number("m3", 6, 2),
                              number("smg1", 5, 1),
                              number("smg2", 5, 1),
                              number("sms1", 5, 1),
                              number("sms2", 5, 1),
                              number("g1s1", 5, 1),
                              number("g2s2", 5, 1),
                              number("s1g1", 5, 1),
                              number("s2g2", 5, 1)};
    for (const MaterialColumn& m : kMaterials)
        fields.push_back(number(m.name, 9, 2));
    for (const MaterialColumn& m : kMaterials)
        fields.push_back(number(m.setName, 9, 2));
    for (Field f : {number("batch", 3, 0), number("sl", 1, 0), number("g5", 1, 0), text("cust_name", 40),
                    text("site_code", 20)})
        fields.push_back(f);
    return fields;
}

} // namespace

// mix, band, customer and site are dereferenced without a check, so each batch must have all four.
// An empty list gives a table with its columns and no rows.
TableData dayReportTable(const std::vector<SimBatch>& batches) {
    TableData day(dayFields());
    // Room for the batch rows plus three summary rows per load: 100 batches in 25 loads make 175
    // rows, within the 200 reserved.
    day.reserve(static_cast<int>(batches.size() * 2));
    // Sums of the current load, carried from batch to batch and cleared once its summary rows are
    // written.
    std::array<double, std::size(kMaterials)> setSum{};
    std::array<double, std::size(kMaterials)> weighedSum{};
    for (size_t i = 0; i < batches.size(); ++i) {
        const SimBatch& b = batches[i];
        const int r = day.appendBlank();
        day.setValue(r, u"date", b.date);
        day.setValue(r, u"time", b.time.toString(QStringLiteral("hh:mm:ss")));
        day.setValue(r, u"bno", QString::number(b.number).rightJustified(4));
        day.setValue(r, u"cno", QString::number(b.truck).rightJustified(4));
        day.setValue(r, u"sno", b.mix->code);
        day.setValue(r, u"type", b.mix->typeText());
        day.setValue(r, u"bp", b.unit);
        day.setValue(r, u"hogi", b.unit);
        day.setValue(r, u"m3", b.m3);
        day.setValue(r, u"smg1", b.band->smg1);
        day.setValue(r, u"smg2", b.band->smg2);
        day.setValue(r, u"sms1", b.band->sms1);
        day.setValue(r, u"sms2", b.band->sms2);
        day.setValue(r, u"g1s1", b.band->ejg1s1);
        day.setValue(r, u"g2s2", b.band->ejg2s2);
        day.setValue(r, u"s1g1", b.band->ejs1g1);
        day.setValue(r, u"s2g2", b.band->ejs2g2);
        for (size_t m = 0; m < std::size(kMaterials); ++m) {
            // The test for a negative material has to come before the index: -1 cast to size_t
            // would point far outside the array.
            const int material = kMaterials[m].material;
            const double weighed = material < 0 ? 0.0 : b.weighed[static_cast<size_t>(material)];
            const double set = material < 0 ? 0.0 : b.set[static_cast<size_t>(material)];
            day.setValue(r, QString::fromLatin1(kMaterials[m].name), weighed);
            day.setValue(r, QString::fromLatin1(kMaterials[m].setName), set);
            weighedSum[m] += weighed;
            setSum[m] += set;
        }
        day.setValue(r, u"batch", b.bcnt);
        day.setValue(r, u"sl", 0);
        day.setValue(r, u"g5", 0);
        day.setValue(r, u"cust_name", b.customer->name);
        day.setValue(r, u"site_code", b.site->code);
        if (i + 1 < batches.size() && batches[i + 1].bcnt != 1) continue;

        // The load's three summary rows.
        auto summary = [&](int kind) {
            // Summary rows get no cno and an m3 of 0, which is why errorRateTable takes both from
            // the batch row before them.
            const int s = day.appendBlank();
            day.setValue(s, u"date", b.date);
            day.setValue(s, u"time", b.time.toString(QStringLiteral("hh:mm:ss")));
            day.setValue(s, u"sno", b.mix->code);
            day.setValue(s, u"batch", b.bcnt);
            day.setValue(s, u"g5", kind);
            day.setValue(s, u"sl", kind == 3 ? 1 : 0);
            for (const char* zero : {"m3", "smg1", "smg2", "sms1", "sms2", "g1s1", "g2s2", "s1g1", "s2g2"})
                day.setValue(s, QString::fromLatin1(zero), 0);
            return s;
        };
        // All three rows are appended before any is filled, so they stand in the order set,
        // weighed, error. Later code only writes into them by index.
        const int setRow = summary(1);
        const int weighedRow = summary(2);
        const int errorRow = summary(3);
        double setWater = 0, weighedWater = 0, setAdmixture = 0, weighedAdmixture = 0;
        for (size_t m = 0; m < std::size(kMaterials); ++m) {
            const QString name = QString::fromLatin1(kMaterials[m].name);
            day.setValue(setRow, name, setSum[m]);
            day.setValue(weighedRow, name, weighedSum[m]);
            // Both waters are judged as one amount, and so are all admixtures: water set at 100
            // and 50 and weighed at 101 and 50.5 gives 151.5 against 150, an error of 1.0.
            if (name == u"w1" || name == u"w2") {
                setWater += setSum[m];
                weighedWater += weighedSum[m];
            } else if (name.startsWith(u"ad")) {
                setAdmixture += setSum[m];
                weighedAdmixture += weighedSum[m];
            }
            // Every material first gets its own error; the lines after the loop then overwrite the
            // water and admixture columns with the group results, so they must stay behind it.
            day.setValue(errorRow, name, percentError(weighedSum[m], setSum[m]));
        }
        day.setValue(errorRow, u"w1", percentError(weighedWater, setWater));
        // The group error already stands in w1 and ad1. Zeros in the other columns of the group
        // keep one deviation from being flagged twice.
        day.setValue(errorRow, u"w2", 0);
        day.setValue(errorRow, u"w3", 0);
        day.setValue(errorRow, u"ad1", percentError(weighedAdmixture, setAdmixture));
        for (const char* zero : {"ad2", "ad3", "ad4", "ad5", "ad6", "ad7", "g3", "g4"})
            day.setValue(errorRow, QString::fromLatin1(zero), 0);
        setSum.fill(0);
        weighedSum.fill(0);
    }
    return day;
}

// Goes through the day table once. Batch rows feed the volume total and the remembered truck, set
// and weighed rows are skipped, and each error row is tested against the bands.
ErrorRateRows errorRateTable(const TableData& day) {
    std::vector<Field> fields;
    for (const MaterialColumn& m : kMaterials)
        if (QLatin1StringView(m.name) != "w3") fields.push_back(number(m.name, 6, 1));
    // The same w3 exclusion stands in the loop above and in the row loop below; all three must
    // agree, since rows are written by column name. The temporary string lives until number has
    // copied its text.
    for (const MaterialColumn& m : kMaterials)
        if (QLatin1StringView(m.name) != "w3")
            fields.push_back(number((std::string(m.name) + "_chk").c_str(), 1, 0));
    for (Field f : {Field{QStringLiteral("date"), FieldType::Date, 8, 0}, text("time", 8), text("cno", 10),
                    number("m3", 6, 2)})
        fields.push_back(f);
    ErrorRateRows out{TableData(fields)};
    // Values of the latest batch row. They are right for an error row only because dayReportTable
    // puts it after the batches of its load.
    double lastM3 = 0;
    QString lastTruck;
    for (int r = 0; r < day.rowCount(); ++r) {
        // A row without a g5 value counts as a batch row.
        const int kind = static_cast<int>(day.number(r, day.fieldIndex(u"g5")).value_or(0));
        if (kind == 0) {
            lastM3 = day.number(r, day.fieldIndex(u"m3")).value_or(0);
            lastTruck = day.text(r, day.fieldIndex(u"cno"));
            out.tot_m3 += lastM3;
            continue;
        }
        if (kind != 3) continue;
        // Counts every load, whether or not it ends up in the result.
        ++out.cnt_bat;
        bool outside = false;
        // The row is appended before it is known to be needed, and is cut off again below when no
        // material lies outside its band.
        const int e = out.rows.appendBlank();
        for (const MaterialColumn& m : kMaterials) {
            const QString name = QString::fromLatin1(m.name);
            if (name == u"w3") continue;
            const double error = day.number(r, day.fieldIndex(name)).value_or(0);
            const auto [low, high] = band(name);
            // The limits themselves are still inside: a w1 error of 1.0 raises no flag, 1.1 does.
            const bool flag = error < low || error > high;
            outside = outside || flag;
            out.rows.setValue(e, name, error);
            out.rows.setValue(e, name + QStringLiteral("_chk"), flag ? 1 : 0);
        }
        out.rows.setValue(e, u"date", day.date(r, day.fieldIndex(u"date")));
        out.rows.setValue(e, u"time", day.text(r, day.fieldIndex(u"time")));
        out.rows.setValue(e, u"cno", lastTruck);
        out.rows.setValue(e, u"m3", lastM3);
        if (outside)
            ++out.ocha_cnt;
        else
            out.rows.truncate(e);
    }
    return out;
}

// Each inner list must hold a single day, because the row's date comes from its first batch. The
// unit is written as the caller gives it and is not compared with the batches.
TableData periodTotalsTable(const std::vector<std::vector<SimBatch>>& days, int unit) {
    std::vector<Field> fields{Field{QStringLiteral("DATE"), FieldType::Date, 8, 0}, number("bp", 1, 0),
                              number("m3", 9, 2)};
    for (const MaterialColumn& m : kMaterials)
        fields.push_back(number(m.name, 12, 2));
    fields.push_back(number("w4", 12, 2));
    fields.push_back(number("w5", 12, 2));
    fields.push_back(text("bno", 14));
    TableData totals(fields);
    for (const std::vector<SimBatch>& batches : days) {
        // A day without batches gets no row, so the table can have fewer rows than the period has
        // days. This also protects the call to front() below.
        if (batches.empty()) continue;
        const int r = totals.appendBlank();
        totals.setValue(r, u"DATE", batches.front().date);
        totals.setValue(r, u"bp", unit);
        double m3 = 0;
        std::array<double, std::size(kMaterials)> sums{};
        for (const SimBatch& b : batches) {
            m3 += b.m3;
            for (size_t m = 0; m < std::size(kMaterials); ++m)
                if (kMaterials[m].material >= 0)
                    sums[m] += b.weighed[static_cast<size_t>(kMaterials[m].material)];
        }
        totals.setValue(r, u"m3", m3);
        for (size_t m = 0; m < std::size(kMaterials); ++m)
            totals.setValue(r, QString::fromLatin1(kMaterials[m].name), sums[m]);
        totals.setValue(r, u"w4", 0);
        totals.setValue(r, u"w5", 0);
        // The number is padded to ten characters before the suffix: unit 1 gives nine spaces, then
        // 1호기.
        totals.setValue(r, u"bno", QString::number(unit).rightJustified(10) + QStringLiteral("호기"));
    }
    return totals;
}

// Filters the day table by site and mix and copies the matching rows into another column layout.
TableData customerTable(const TableData& day, const QString& siteCode, int mixCode, bool kindA) {
    std::vector<Field> fields{Field{QStringLiteral("DATE"), FieldType::Date, 8, 0},
                              text("TIME", 8),
                              text("BNO", 10),
                              number("SNO", 6, 0),
                              text("TYPE", 20),
                              text("CNO", 10),
                              number("M3", 6, 2),
                              number("SMG1", 5, 1),
                              number("SMG2", 5, 1),
                              number("SMS1", 5, 1),
                              number("SMS2", 5, 1),
                              number("g5", 1, 0),
                              number("G1S1", 5, 1),
                              number("G2S2", 5, 1),
                              number("S1G1", 5, 1),
                              number("S2G2", 5, 1),
                              number("g1s2", 5, 1),
                              number("g2s1", 5, 1),
                              number("s1g2", 5, 1),
                              number("s2g1", 5, 1)};
    QStringList materials{"g1", "g2", "g3", "g4", "s1",  "s2",  "s3",  "c1",  "c2",  "c3",  "c4", "w1",
                          "w2", "w3", "w4", "w5", "ad1", "ad2", "ad3", "ad4", "ad5", "ad6", "ad7"};
    // Kind A keeps 20 of the 23 material columns. Later code therefore has to check that w4 and w5
    // exist before writing them.
    if (kindA) {
        materials.removeAll(QStringLiteral("g3"));
        materials.removeAll(QStringLiteral("w4"));
        materials.removeAll(QStringLiteral("w5"));
    }
    for (const QString& m : materials)
        fields.push_back({m, FieldType::Number, 9, 2});
    fields.push_back(text("site_code", 20));
    // Kind B's report tells set from weighed records; these rows are the weighed ones.
    if (!kindA) fields.push_back(number("gubun", 1, 0));
    TableData rows(fields);
    const int site = day.fieldIndex(u"site_code");
    const int sno = day.fieldIndex(u"sno");
    for (int r = 0; r < day.rowCount(); ++r) {
        // The stored site code is trimmed but siteCode is not, so the caller must pass it without
        // surrounding spaces. A missing mix number counts as 0.
        if (day.text(r, site).trimmed() != siteCode || day.number(r, sno).value_or(0) != mixCode) continue;
        const int o = rows.appendBlank();
        for (const Field& f : fields) {
            // Columns are matched by name. Several are upper case here and lower case in the day
            // table, so copying DATE or SNO depends on indexOf disregarding case.
            const int from = day.layout().indexOf(f.name);
            if (from >= 0) rows.setValue(o, f.name, day.value(r, from));
        }
        // The day table has none of these columns, so the copy above leaves them untouched and
        // they are set to 0 here.
        for (const char* zero : {"w4", "w5", "g1s2", "g2s1", "s1g2", "s2g1"})
            if (rows.layout().indexOf(QString::fromLatin1(zero)) >= 0)
                rows.setValue(o, QString::fromLatin1(zero), 0);
        if (!kindA) rows.setValue(o, QStringLiteral("gubun"), 1);
    }
    return rows;
}

} // namespace tovrel::sim
