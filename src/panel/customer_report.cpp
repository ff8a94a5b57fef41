/*
 * Draws from an open day table what the per-customer report needs: the customers, one customer's
 * mixes, and the rows of a customer and mix in the report's columns. The results feed one another:
 * a code from the customer list goes into the mix list, and both choices go into the row
 * selection. Customer codes are compared exactly, so they must be passed back unchanged. The three
 * steps walk the table's visible records, whose numbers start at 1 while data rows start at 0. The
 * lists are also written to local tables; the selection is returned in memory.
 */
#include "panel/customer_report.h"

#include "platform/localtable/local_query.h"
#include "platform/paths/work_folder.h"
#include "platform/text/leading_number.h"

#include <map>
#include <set>

namespace tovrel::panel {
namespace {

using localtable::Field;
using localtable::FieldType;
using localtable::TableData;

// The report columns after the common ones, and for kind A the shares copied in.
const QStringList kCommonColumns{"DATE", "TIME", "BNO",  "SNO", "TYPE", "CNO",  "M3",   "SMG1",
                                 "SMG2", "SMS1", "SMS2", "g5",  "G1S1", "G2S2", "S1G1", "S2G2"};
// Without a gubun column here, kind A rows are not paired and stay in table order.
const QStringList kKindAColumns{"g1s2", "g2s1", "s1g2", "s2g1", "G1",  "g2",  "G4",       "s1", "s2",
                                "S3",   "c1",   "c2",   "c3",   "c4",  "w1",  "w2",       "w3", "ad1",
                                "ad2",  "ad3",  "ad4",  "ad5",  "ad6", "ad7", "site_code"};
// gubun, where the table has it, tells set records (0) from weighed ones (1) and turns on the
// pairing.
const QStringList kKindBColumns{"g1s2", "g2s1", "s1g2", "s2g1",      "G1",   "g2",  "g3",  "G4",
                                "s1",   "s2",   "S3",   "c1",        "c2",   "c3",  "c4",  "w1",
                                "w2",   "w3",   "w4",   "w5",        "ad1",  "ad2", "ad3", "ad4",
                                "ad5",  "ad6",  "ad7",  "site_code", "gubun"};
// Kind A's cross shares are the panel's per-bin shares.
const std::map<QString, QString> kKindACopies{
    {"g1s2", "G1S1"}, {"g2s1", "G2S2"}, {"s1g2", "S1G1"}, {"s2g1", "S2G2"}};

// A missing volume counts as 0, so such a row puts neither its customer nor its mix on a list.
bool hasVolume(const TableData& data, int row, int m3) {
    return data.number(row, m3).value_or(0) != 0;
}

// Gives a negative index for a column the table does not have, which callers take as "leave
// blank".
int field(const TableData& data, const QString& name) {
    return data.layout().indexOf(name);
}

// The rows in table order, each batch's set record moved to just before its weighed record
// (same unit, day, time and batch number), so that the report prints them as a pair
// whatever order the records were written in. A record without a partner keeps its place.
std::vector<int> pairedOrder(const TableData& data, const std::vector<int>& rows, int gubun) {
    // The unit column is optional: without it that part of the key is empty and the other three
    // decide.
    const int bp = data.layout().indexOf(QStringLiteral("bp"));
    const int date = data.fieldIndex(u"date"), time = data.fieldIndex(u"time"), bno = data.fieldIndex(u"bno");
    // The separator keeps neighbouring parts from running together, as "1" with "23" and "12" with
    // "3" would. Time and batch number are trimmed so that padding does not part a pair.
    const auto key = [&](int r) {
        return QStringList{bp >= 0 ? data.text(r, bp) : QString(), data.text(r, date),
                           data.text(r, time).trimmed(), data.text(r, bno).trimmed()}
            .join(u'\x1f');
    };
    // The result may hold no number, which equals neither 0 nor 1; such a row is not paired and
    // keeps its place.
    const auto kindOf = [&](int r) { return data.number(r, gubun); };
    std::map<QString, std::vector<int>> setRows; // key → set rows not yet placed
    std::set<QString> weighedKeys;
    // A first pass over all rows is needed because a set record may stand after its weighed
    // record.
    for (const int r : rows) {
        if (kindOf(r) == 0.0) setRows[key(r)].push_back(r);
        if (kindOf(r) == 1.0) weighedKeys.insert(key(r));
    }
    std::vector<int> order;
    order.reserve(rows.size());
    std::set<int> placed;
    // For example, with rows 0 weighed X, 1 set Y, 2 weighed Y, 3 set X: row 0 fetches 3, row 1 is
    // put off, row 2 fetches 1, and row 3 is already placed. The order becomes 3, 0, 1, 2.
    for (const int r : rows) {
        if (placed.count(r)) continue;
        const QString k = key(r);
        if (kindOf(r) == 0.0 && weighedKeys.count(k)) continue; // comes with its weighed record
        if (kindOf(r) == 1.0) {
            // Set records of one key are handed out first come, first served, one to a weighed
            // record. A second weighed record with the same key takes the next one, or stands
            // alone when none is left.
            std::vector<int>& waiting = setRows[k];
            if (!waiting.empty()) {
                order.push_back(waiting.front());
                placed.insert(waiting.front());
                waiting.erase(waiting.begin());
            }
        }
        order.push_back(r);
        placed.insert(r);
    }
    // Set records beyond the first of a weighed record (a batch written twice) keep to the end.
    for (const int r : rows)
        if (!placed.count(r)) order.push_back(r);
    return order;
}

// Values go in by position, so each row must follow the order of the fields. A table error is not
// caught here and reaches the caller of the list functions.
void writeList(const WorkFolder& work, const QString& table, const std::vector<Field>& fields,
               const std::vector<QStringList>& rows) {
    TableData out(fields);
    for (const QStringList& values : rows) {
        const int r = out.appendBlank();
        for (int c = 0; c < values.size(); ++c)
            out.setValue(r, c, values[c]);
    }
    localtable::writeTable(work.path(table), out);
}

} // namespace

QString customerLayout(const QString& kind) {
    return kind == u"A" ? QStringLiteral("ASUPPRT2") : QStringLiteral("SUPPRT2");
}

// Number matching treats "7" and "007" as the same mix; text matching keeps them apart.
MixMatch mixMatch(const QString& kind, bool bothUnits) {
    return bothUnits && kind == u"A" ? MixMatch::Text : MixMatch::Number;
}

QStringList writeCustomerList(const WorkFolder& work, const localtable::Table& rows) {
    const TableData& data = rows.data();
    const int m3 = data.fieldIndex(u"m3"), site = data.fieldIndex(u"site_code");
    // The set both removes repeats and sorts. An empty code on a row with volume is listed like
    // the others.
    std::set<QString> codes;
    for (const int recno : rows.visibleRecords())
        if (hasVolume(data, recno - 1, m3)) codes.insert(data.text(recno - 1, site));
    std::vector<QStringList> listed;
    for (const QString& code : codes)
        listed.push_back({code});
    // The code column takes its width from the source table, so codes fit as they did there.
    writeList(work, kCustomerListTable, {{"site_code", FieldType::Text, data.layout().field(site).width, 0}},
              listed);
    return QStringList(codes.begin(), codes.end());
}

QStringList writeMixList(const WorkFolder& work, const localtable::Table& rows, const QString& customer) {
    const TableData& data = rows.data();
    const int m3 = data.fieldIndex(u"m3"), site = data.fieldIndex(u"site_code"),
              sno = data.fieldIndex(u"sno");
    // Ordered by the text as stored: numbers stand right-aligned there, so they come in
    // numeric order.
    std::map<QString, QString> mixes;
    for (const int recno : rows.visibleRecords()) {
        const int r = recno - 1;
        if (!hasVolume(data, r, m3) || data.text(r, site) != customer) continue;
        // The raw cell is read with its padding, one character per byte, to serve as the sort key.
        // In a cell of three, "  9" comes before " 10", whereas the trimmed texts would sort "10"
        // first.
        const QString stored = QString::fromLatin1(data.cell(r, sno), data.layout().field(sno).width);
        mixes.emplace(stored, stored.trimmed());
    }
    std::vector<QStringList> listed;
    QStringList texts;
    for (const auto& [stored, text] : mixes) {
        listed.push_back({customer, text});
        texts << text;
    }
    writeList(
        work, kMixListTable,
        {{"site_code", FieldType::Text, data.layout().field(site).width, 0}, {"sno", FieldType::Text, 20, 0}},
        listed);
    return texts;
}

TableData selectCustomerRows(const localtable::Table& rows, const QString& customer, const QString& mix,
                             MixMatch match, const QString& kind) {
    const TableData& data = rows.data();
    const QStringList names = kCommonColumns + (kind == u"A" ? kKindAColumns : kKindBColumns);
    std::vector<Field> fields;
    std::vector<int> sources;
    // fields and sources run in parallel: the report column and the table column that fills it,
    // negative if there is none. For kind A, g1s2 takes both its definition and its values from
    // G1S1, even if the table has a g1s2 of its own. The report's name is put back afterwards. A
    // column without a source becomes a numeric field that stays blank.
    for (const QString& name : names) {
        const auto copy = kind == u"A" ? kKindACopies.find(name) : kKindACopies.end();
        const int source = field(data, copy != kKindACopies.end() ? copy->second : name);
        Field f = source >= 0 ? data.layout().field(source) : Field{name, FieldType::Number, 10, 2};
        f.name = name;
        fields.push_back(f);
        sources.push_back(source);
    }
    TableData out(fields);
    const int site = data.fieldIndex(u"site_code"), sno = data.fieldIndex(u"sno");
    const double mixNumber = leadingNumber(mix);
    std::vector<int> chosen;
    for (const int recno : rows.visibleRecords()) {
        const int r = recno - 1;
        if (data.text(r, site) != customer) continue;
        // A mix code without a number counts as 0 in number matching. Volume is not tested here,
        // unlike in the lists, so a row with m3 0 is taken when customer and mix agree.
        const bool sameMix = match == MixMatch::Text ? data.text(r, sno).trimmed() == mix.trimmed()
                                                     : data.number(r, sno).value_or(0) == mixNumber;
        if (sameMix) chosen.push_back(r);
    }
    // This is the position in the report, negative for kind A. Pairing needs the table's own gubun
    // too; without it the rows stay in table order and are marked 1 below.
    const int kindColumn = static_cast<int>(names.indexOf(QStringLiteral("gubun")));
    if (kindColumn >= 0 && sources[kindColumn] >= 0) chosen = pairedOrder(data, chosen, sources[kindColumn]);
    for (const int r : chosen) {
        const int o = out.appendBlank();
        for (std::size_t c = 0; c < sources.size(); ++c)
            if (sources[c] >= 0) out.setValue(o, static_cast<int>(c), data.value(r, sources[c]));
        // The collectors' rows are weighed records with their set values beside them.
        if (kindColumn >= 0 && sources[kindColumn] < 0) out.setValue(o, kindColumn, 1.0);
    }
    return out;
}

} // namespace tovrel::panel
