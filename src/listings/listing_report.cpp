#include "listings/listing_report.h"

#include "listings/job_tables.h"
#include "listings/listing_lines.h"
#include "listings/sup_amounts.h"
#include "platform/localtable/table_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovrel::listings {
namespace {

ListedAmounts amountsOf(const DayBatchRecord& r) {
    ListedAmounts a;
    a.m3 = r.m3;
    a.g1 = r.g1, a.g2 = r.g2, a.s1 = r.s1, a.s2 = r.s2; // G3 holds the record kind: never an amount
    a.c1 = r.c1, a.c2 = r.c2, a.c3 = r.c3, a.w1 = r.w1, a.w2 = r.w2;
    a.ad1 = r.ad1, a.ad2 = r.ad2, a.ad3 = r.ad3, a.ad4 = r.ad4;
    return a;
}

void addToDay(printpipe::DayTotals& day, const ListedAmounts& a) {
    day.tm3 += a.m3;
    day.hg1 += a.g1, day.hg2 += a.g2, day.hs1 += a.s1, day.hs2 += a.s2;
    day.hc1 += a.c1, day.hc2 += a.c2, day.hc3 += a.c3, day.hw1 += a.w1, day.hw2 += a.w2;
    day.ha1 += a.ad1, day.ha2 += a.ad2, day.ha3 += a.ad3, day.ha4 += a.ad4;
}

int linesPerPage(const ListingInputs& inputs) {
    return inputs.rand.tolerances.kan;
}

// Both listings go through the records the same way: a truck's block is written when the
// next record is an actual record that starts a truck while the truck has listed m³, and
// after the last record.
template <typename Step, typename Block>
ListingText walk(const std::vector<DayBatchRecord>& records, const ListingInputs& inputs, ListingTitle title,
                 Step step, Block block) {
    ListingPages pages(inputs.date, linesPerPage(inputs), title);
    ListingText result;
    ListedAmounts listed, set;
    for (size_t i = 0; i < records.size(); ++i) {
        step(records[i], pages, listed, set, result.daySums);
        const bool atEnd = i + 1 == records.size();
        const bool nextStartsTruck =
            !atEnd && records[i + 1].isActual() && records[i + 1].g5 == 1 && listed.m3 != 0;
        if (atEnd || nextStartsTruck) {
            block(pages, listed, set);
            listed = {};
            set = {};
        }
    }
    pages.addUnpaged(daySummary(inputs.date, result.daySums));
    result.text = pages.text();
    return result;
}

void setAndErrorLines(ListingPages& pages, const ListedAmounts& listed, const ListedAmounts& set) {
    pages.add(setLine(set));
    pages.add(errorLine(listed, set), 2);
}

} // namespace

ListingText silText(const std::vector<DayBatchRecord>& records, const ListingInputs& inputs) {
    const auto step = [](const DayBatchRecord& r, ListingPages& pages, ListedAmounts& listed,
                         ListedAmounts& set, printpipe::DayTotals& day) {
        const ListedAmounts amounts = amountsOf(r);
        if (!r.isActual()) {
            set += amounts;
            return;
        }
        BatchLineFields f;
        f.number = r.bno.trimmed().toDouble();
        f.time = r.time, f.sno = r.sno, f.type = r.type, f.cno = r.cno;
        f.amounts = amounts;
        f.mg1 = r.smg1, f.mg2 = r.smg2, f.ms1 = r.sms1, f.ms2 = r.sms2;
        f.tg1 = r.g1s1, f.tg2 = r.g2s2, f.rs1 = r.s1g1, f.rs2 = r.s2g2;
        pages.add(batchLine(f));
        listed += amounts;
        addToDay(day, amounts);
    };
    const auto block = [](ListingPages& pages, const ListedAmounts& listed, const ListedAmounts& set) {
        pages.add(totalLine(listed));
        setAndErrorLines(pages, listed, set);
    };
    return walk(records, inputs, ListingTitle::Weighed, step, block);
}

ListingText supText(const std::vector<DayBatchRecord>& records, const ListingInputs& inputs, Random& random) {
    int count = 0;
    const std::vector<int> starts = bandStarts(inputs.bands);
    const auto step = [&](const DayBatchRecord& r, ListingPages& pages, ListedAmounts& listed,
                          ListedAmounts& set, printpipe::DayTotals& day) {
        const SupBatch batch = supBatch(r, inputs, starts, random);
        BatchLineFields f;
        f.number = ++count;
        f.time = r.time, f.sno = r.sno, f.type = r.type, f.cno = r.cno, f.cnoRightAligned = true;
        f.amounts = batch.drawn;
        f.mg1 = batch.mg1, f.mg2 = batch.mg2, f.ms1 = batch.ms1, f.ms2 = batch.ms2;
        f.tg1 = batch.tg1, f.tg2 = batch.tg2, f.rs1 = batch.rs1, f.rs2 = batch.rs2;
        pages.add(batchLine(f));
        listed += batch.drawn;
        addToDay(day, batch.drawn);
        set = supSetSums(batch.perM3, listed.m3);
    };
    return walk(records, inputs, ListingTitle::FromMixDesign, step, setAndErrorLines);
}

std::vector<localtable::Field> monhabFields() {
    std::vector<localtable::Field> fields{{QStringLiteral("ym"), localtable::FieldType::Text, 7}};
    for (const char* name :
         {"tm3", "hg1", "hg2", "hs1", "hs2", "hc1", "hc2", "hc3", "hw1", "hw2", "ha1", "ha2", "ha3", "ha4"})
        fields.push_back({QString::fromLatin1(name), localtable::FieldType::Number, 14, 2});
    return fields;
}

// The backslash form also serves as the name in failure messages; writeListing turns it into
// slashes for the real path.
QString listingFileName(const QDate& date) {
    return QStringLiteral("pdata1\\re") + date.toString(u"yyyyMMdd") + QStringLiteral(".txt");
}

std::optional<std::vector<MixFileRow>> readMixFile(const WorkFolder& work, const QString& mixNumber,
                                                   Dialogs& dialogs) {
    const QString name = QStringLiteral("mdbf\\MDESIGN") + mixNumber.trimmed();
    // Shared mode will do, as the table is only read here. When null comes back, openJobTable has
    // already shown the message.
    const auto table = openJobTable(work.root(), name, dialogs, localtable::OpenMode::Shared);
    if (!table) return std::nullopt;
    std::vector<MixFileRow> rows;
    try {
        for (bool more = table->first(); more; more = table->next()) {
            const auto v = [&table](const char* field) {
                // A field without a value counts as 0.
                return table->number(QString::fromLatin1(field)).value_or(0);
            };
            // The values are matched to MixFileRow by position. All its members are doubles, so a
            // changed order would still compile and put amounts under the wrong material.
            rows.push_back({v("code"), v("g25"), v("g40"), v("sand"), v("sand2"), v("cement"), v("cement2"),
                            v("cement3"), v("water"), v("water2"), v("adm"), v("adm1"), v("adm2"),
                            v("adm3")});
        }
    } catch (const localtable::TableError& error) {
        showTableFailure(name, error, dialogs);
        return std::nullopt;
    }
    return rows;
}

std::optional<QString> writeListing(ListingKind kind, const std::vector<DayBatchRecord>& records,
                                    const ListingInputs& inputs, const WorkFolder& work, Random& random,
                                    Dialogs& dialogs) {
    // The day summary comes from the listed batches. SDBF\DAYHAB holds the pipeline's running
    // sums of the day being batched, which its "D.TOTAL" prints: a listing printed while the
    // plant batches (even of another day) must not clear them, so it never touches that table.
    const auto monhab = openJobTable(work.root(), kMonhabTable, dialogs);
    if (!monhab) return std::nullopt;
    const QString path = work.path(QString(listingFileName(inputs.date)).replace(u'\\', u'/'));
    try {
        if (!monhab->first()) {
            monhab->appendBlank();
            monhab->commit();
        }
        const ListingText listing =
            kind == ListingKind::Sil ? silText(records, inputs) : supText(records, inputs, random);
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeJobFile(path, listing.text);
    } catch (const localtable::TableError& error) {
        showTableFailure(error.kind() == localtable::TableErrorKind::FileError ? listingFileName(inputs.date)
                                                                               : kMonhabTable,
                         error, dialogs);
        return std::nullopt;
    }
    return path;
}

} // namespace tovrel::listings
