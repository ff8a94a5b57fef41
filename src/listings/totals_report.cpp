/*
 * Cuts the lines a job kept into records with their numbers already decoded, and turns them into
 * sums, a table or printed text. The listing and the sums per mix both pass over deleted records,
 * so marks must be set before they run. BatchAmounts is the shared part: AmountFields fills it,
 * its += adds it up, and the rows and sums derive from it. The report functions return whole texts
 * with fixed columns and a closing form feed; they write no file.
 */
#include "listings/totals_report.h"

#include "listings/totals_job.h"
#include "platform/localtable/fixed_width_import.h"
#include "platform/text/cp949.h"
#include "platform/text/date_text.h"
#include "platform/text/number_field.h"

#include <algorithm>
#include <map>

namespace tovrel::listings {
namespace {

void put(QByteArray& out, double value, int width, int decimals) {
    appendNumberField(out, value, width, decimals);
}

// `before` goes in front of each value, the first included, so a column takes its length plus
// `width`: one blank and 10 places give 11 columns.
void putEach(QByteArray& out, const char* before, std::initializer_list<double> values, int width,
             int decimals) {
    for (const double value : values) {
        out += before;
        put(out, value, width, decimals);
    }
}

QByteArray period(const QDate& from, const QDate& to) {
    return toCp949(QStringLiteral("    기 간 : ")) + dateText(from).toLatin1() + " ~ " +
           dateText(to).toLatin1();
}

bool isWhole(double value) {
    return roundHalfAway(value, 0) == value;
}

// The decimals a value of the listing of one mix is shown with: two (at most `most`) when
// it has more than two, one when it is not whole, else none.
int shownDecimals(double value, int most) {
    // With `most` 2, 1.255 gets two decimals, 1.25 one and 3 none; with `most` 1, 1.255 gets one.
    if (most >= 2 && roundHalfAway(value, 2) != value) return 2;
    return isWhole(value) ? 0 : 1;
}

// The amount fields of a table by number, looked up once.
struct AmountFields {
    // The names stand in the order of BatchAmounts' members, because `of` fills those by position;
    // a name moved here alone would put one amount into another's place. A longer list needs a
    // longer `index` as well.
    explicit AmountFields(const localtable::TableData& t) {
        int i = 0;
        for (const char* name : {"M3", "G1", "G2", "S1", "S2", "C1", "C2", "C3", "W1", "W2", "AD1", "AD2"})
            index[i++] = t.fieldIndex(QString::fromLatin1(name));
    }
    BatchAmounts of(const CutRecords& c, int row) const {
        const auto v = [&](int i) { return c.number(row, index[i]); };
        return {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11)};
    }
    int index[12];
};

} // namespace

// Ties each member to its field in dateTotalFields, so the caller can sum in a loop. The list is
// built on the first call and shared afterwards.
const std::vector<std::pair<double DateTotals::*, const char*>>& dateTotalColumns() {
    static const std::vector<std::pair<double DateTotals::*, const char*>> columns{
        {&DateTotals::lube, "LUBE"}, {&DateTotals::g1, "G1"},   {&DateTotals::g2, "G2"},
        {&DateTotals::s1, "S1"},     {&DateTotals::s2, "S2"},   {&DateTotals::c1, "C1"},
        {&DateTotals::c2, "C2"},     {&DateTotals::c3, "C3"},   {&DateTotals::w1, "W1"},
        {&DateTotals::w2, "W2"},     {&DateTotals::ad1, "AD1"}, {&DateTotals::ad2, "AD2"}};
    return columns;
}

// Adds the amounts alone: given a BatchTotalRow, the time, codes, `bno` and the `pg` and `ps`
// values take no part.
BatchAmounts& BatchAmounts::operator+=(const BatchAmounts& o) {
    m3 += o.m3, g1 += o.g1, g2 += o.g2, s1 += o.s1, s2 += o.s2, c1 += o.c1, c2 += o.c2, c3 += o.c3;
    w1 += o.w1, w2 += o.w2, ad1 += o.ad1, ad2 += o.ad2;
    return *this;
}

CutRecords cutRecords(QByteArrayView lines, const localtable::Layout& layout) {
    CutRecords cut;
    // One pass fills both the records and `numbers`. The numbers are found by row position, so a
    // record may later be marked deleted but not removed or inserted.
    cut.table = localtable::fixedWidthRecords(lines, layout, &cut.numbers);
    return cut;
}

std::vector<BatchTotalRow> batchRows(const CutRecords& c) {
    std::vector<BatchTotalRow> rows;
    const localtable::TableData& d = c.table;
    const AmountFields fields(d);
    const int time = d.fieldIndex(u"TIME"), sno = d.fieldIndex(u"SNO"), cno = d.fieldIndex(u"CNO"),
              type = d.fieldIndex(u"TYPE"), bno = d.fieldIndex(u"BNO"), pg1 = d.fieldIndex(u"PG1"),
              pg2 = d.fieldIndex(u"PG2"), ps1 = d.fieldIndex(u"PS1"), ps2 = d.fieldIndex(u"PS2");
    for (int r = 0; r < d.rowCount(); ++r) {
        if (d.isDeleted(r)) continue;
        BatchTotalRow row;
        // The cast assigns just the amounts part of the row; its own fields follow below.
        static_cast<BatchAmounts&>(row) = fields.of(c, r);
        row.time = d.text(r, time), row.sno = d.text(r, sno), row.cno = d.text(r, cno),
        row.type = d.text(r, type);
        row.bno = c.number(r, bno), row.pg1 = c.number(r, pg1), row.pg2 = c.number(r, pg2),
        row.ps1 = c.number(r, ps1), row.ps2 = c.number(r, ps2);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<MixTotal> mixTotals(const CutRecords& c, double& m3) {
    std::vector<MixTotal> totals;
    std::map<QByteArray, size_t> byCode; // the trimmed code's bytes → its sums
    m3 = 0;
    const localtable::TableData& d = c.table;
    const AmountFields fields(d);
    const int sno = d.fieldIndex(u"SNO"), type = d.fieldIndex(u"TYPE");
    const int snoWidth = d.layout().field(sno).width;
    for (int row = 0; row < d.rowCount(); ++row) {
        if (d.isDeleted(row)) continue;
        const BatchAmounts amounts = fields.of(c, row);
        m3 += amounts.m3;
        // The key is the cell's text without outer blanks, so "12" with and without a blank in
        // front share a sum, while "012" has its own. Records with a blank code share one too.
        const QByteArray code = QByteArray(d.cell(row, sno), snoWidth).trimmed();
        // totals.size() is the place the push_back below will fill: with two sums present, a new
        // code gets 2. For a known code that value is ignored and the stored place is used.
        const auto [found, added] = byCode.try_emplace(code, totals.size());
        if (!added) {
            totals[found->second] += amounts;
            continue;
        }
        // The first record of a code opens its sum and gives it its TYPE; the types of later ones
        // are not looked at.
        MixTotal total;
        static_cast<BatchAmounts&>(total) = amounts;
        total.sno = d.text(row, sno), total.type = d.text(row, type);
        totals.push_back(std::move(total));
    }
    // Sorted after the loop, because byCode holds positions that sorting would make wrong. The
    // order is that of text: "10" comes before "9".
    std::ranges::stable_sort(totals, {}, &MixTotal::sno);
    return totals;
}

// Values are set by field name, so the order of the list below need not follow mixTotalFields, but
// the names must match.
localtable::TableData mixTotalTable(const std::vector<MixTotal>& totals) {
    localtable::TableData table(mixTotalFields());
    for (const MixTotal& m : totals) {
        const int row = table.appendBlank();
        table.setValue(row, u"SNO", m.sno);
        table.setValue(row, u"TYPE", m.type);
        for (const auto& [field, value] : {std::pair{"M3", m.m3},
                                           {"G1", m.g1},
                                           {"G2", m.g2},
                                           {"S1", m.s1},
                                           {"S2", m.s2},
                                           {"C1", m.c1},
                                           {"C2", m.c2},
                                           {"C3", m.c3},
                                           {"W1", m.w1},
                                           {"W2", m.w2},
                                           {"AD1", m.ad1},
                                           {"AD2", m.ad2}})
            table.setValue(row, QString::fromLatin1(field), value);
    }
    return table;
}

// Walks back from the end while whole characters fit, counting one outside ASCII as two columns.
// In 5 columns, three Korean characters keep the last two (4 columns) and get one blank in front.
// A text that fits whole comes back without padding.
QByteArray lastColumns(const QString& text, int columns) {
    int width = 0;
    qsizetype start = text.size();
    while (start > 0) {
        const int w = text[start - 1].unicode() < 0x80 ? 1 : 2;
        if (width + w > columns) break;
        width += w;
        --start;
    }
    QByteArray out = toCp949(text.mid(start));
    if (start > 0 && width < columns) out.prepend(QByteArray(columns - width, ' '));
    return out;
}

QByteArray dateTotalReport(const QDate& from, const QDate& to, const DateTotals& s) {
    QByteArray out = "\r\r" + period(from, to) + toCp949(QStringLiteral(" ( DATE TOTAL 집계 ) ")) + "\r\r";
    out += "        M3         G1         G2         S1         S2         C1        C2        C3         W1 "
           "       "
           "W2       AD1       AD2\r\r";
    out += "  ";
    // The LUBE sum is printed under the M3 heading.
    put(out, s.lube, 10, 2);
    putEach(out, " ", {s.g1, s.g2, s.s1, s.s2, s.c1, s.c2}, 10, 0);
    putEach(out, " ", {s.c3}, 10, 1);
    putEach(out, " ", {s.w1, s.w2}, 9, 0);
    putEach(out, " ", {s.ad1, s.ad2}, 9, 2);
    out += "\n\f";
    return out;
}

QByteArray mixTotalReport(const QDate& from, const QDate& to, const std::vector<MixTotal>& totals) {
    QByteArray out = "\r\r" + period(from, to) + toCp949(QStringLiteral(" ( 규격별 집계자료 )")) + "\r\r";
    out +=
        " SNO     TYPE          M3         G1         G2         S1         S2         C1        C2        C3"
        "         W1        W2       AD1       AD2\r\r";
    for (const MixTotal& m : totals) {
        // Nine blanks in front of the type make lastColumns return nine columns: "ABC" gets six
        // blanks, and a type longer than nine loses its beginning.
        out += m.sno.trimmed().rightJustified(4).toLatin1() + "  " +
               lastColumns(QString(9, u' ') + m.type.trimmed(), 9);
        put(out, m.m3, 10, 2);
        putEach(out, " ", {m.g1, m.g2, m.s1, m.s2, m.c1, m.c2}, 10, 0);
        putEach(out, " ", {m.c3}, 10, 1);
        putEach(out, " ", {m.w1, m.w2}, 9, 1);
        putEach(out, " ", {m.ad1, m.ad2}, 9, 2);
        out += "\n\r";
    }
    out += '\f';
    return out;
}

QByteArray mixListingReport(const std::vector<BatchTotalRow>& rows) {
    QByteArray out =
        toCp949(QStringLiteral("TIME   B.NO  C.NO  S.NO               ㎥  골재1  골재2  모래1  모래2  시멘1  "
                               "시멘2  시멘3    물1    물2  약품1  약품2")) +
        "\n\r";
    BatchAmounts sum;
    for (const BatchTotalRow& r : rows) {
        out += toCp949(r.time.leftJustified(6)) + "  ";
        put(out, r.bno, 4, 0);
        out += "  " + toCp949(r.cno.trimmed().left(4).isEmpty() ? QString(4, u' ')
                                                                : r.cno.trimmed().rightJustified(4));
        out += "  " + toCp949(r.sno.trimmed().rightJustified(4));
        out += "  " + lastColumns(QStringLiteral("  ") + r.type.trimmed(), 9) + "  ";
        put(out, r.m3, 4, shownDecimals(r.m3, 2));
        putEach(out, "   ", {r.g1, r.g2, r.s1, r.s2, r.c1, r.c2}, 4, 0);
        putEach(out, " ", {r.c3}, 6, 1);
        putEach(out, "   ", {r.w1, r.w2}, 4, 0);
        putEach(out, "  ", {r.ad1, r.ad2}, 5, 2);
        // These four are printed for the single batch; BatchAmounts has no place for them, so the
        // totals below leave them out.
        for (const auto& [before, value] :
             {std::pair{"   ", r.pg1}, {"   ", r.pg2}, {"   ", r.ps1}, {"  ", r.ps2}}) {
            out += before;
            put(out, value, 4, shownDecimals(value, 1));
        }
        out += '\n';
        // Adds the values as read, not as printed: two W1 values of 10.4 show as 10 and 10, while
        // the total shows 20.8.
        sum += r;
    }
    // The totals have headings of their own, since their columns are 14 wide: four blanks and 10
    // places. With no rows they are still written, from zero sums.
    out +=
        "\r\r                        M3            G1            G2            S1            S2            C1"
        "            C2            C3            W1            W2           AD1           AD2\r\r";
    out += "        TOTAL  :";
    put(out, sum.m3, 10, 2);
    putEach(out, "    ", {sum.g1, sum.g2, sum.s1, sum.s2, sum.c1, sum.c2}, 10, 0);
    putEach(out, "    ", {sum.c3, sum.w1, sum.w2}, 10, 1);
    putEach(out, "    ", {sum.ad1, sum.ad2}, 10, 2);
    out += "\r\n\f";
    return out;
}

} // namespace tovrel::listings
