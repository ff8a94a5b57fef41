/*
 * Composes the production listing as CP949 bytes with printer control codes. Small helpers append
 * fixed-width numbers to a buffer, and the line functions use them so that the amounts of total,
 * set and error lines fall in the same columns. ListingPages joins finished lines into pages,
 * putting a heading before the first line of a page and a form feed before a new one. Widths are
 * counted in bytes, in which a Korean letter takes two, as it does in print.
 */
#include "listings/listing_lines.h"

#include "platform/text/cp949.h"
#include "platform/text/number_field.h"

#include <algorithm>
#include <cmath>

namespace tovrel::listings {
namespace {

// The literal is split because a hex escape takes in the hex digits after it: an F joined on would
// become part of the number.
const QByteArray kEmphasisOff = QByteArrayLiteral("\x1b"
                                                  "F");
const QByteArray kDoubleWidthOn = QByteArrayLiteral("\x1b"
                                                    "W1");
const QByteArray kDoubleWidthOff = QByteArrayLiteral("\x1b"
                                                     "W0");

QByteArray blanks(int count) {
    return QByteArray(count, ' ');
}

void put(QByteArray& out, double value, int width, int decimals) {
    appendNumberField(out, value, width, decimals);
}

// Each value after one blank.
void putSpaced(QByteArray& out, std::initializer_list<double> values, int width, int decimals) {
    for (const double value : values) {
        out += ' ';
        put(out, value, width, decimals);
    }
}

// No blank is added, so the width must hold the gap: 5 here equals the blank plus 4 of putSpaced
// in batchLine.
void putJoined(QByteArray& out, std::initializer_list<double> values, int width, int decimals) {
    for (const double value : values)
        put(out, value, width, decimals);
}

QByteArray outputDate(const QDate& date) {
    return toCp949(QStringLiteral("출력일 : ")) + date.toString(u"yyyy-MM-dd").toLatin1();
}

QByteArray title(const QString& text) {
    return blanks(65) + kEmphasisOff + kDoubleWidthOn + toCp949(text) + kDoubleWidthOff;
}

QByteArray rule() {
    return QByteArray(160, '-');
}

// The sum fields of the TOTAL and set lines from G1 on.
void putSums(QByteArray& out, const ListedAmounts& s) {
    // The zeros hold the places of G3 and W3, so the later columns stay under their captions. The
    // three groups take 25, 24 and 36 bytes, as in batchLine, as long as the values fit their
    // widths.
    putJoined(out, {s.g1, s.g2, 0, s.s1, s.s2}, 5, 0);
    putSpaced(out, {s.ad1, s.ad2, s.ad3, s.ad4}, 5, 2);
    putJoined(out, {s.w1, s.w2, 0, s.c1, s.c2, s.c3}, 6, 1);
}

} // namespace

ListedAmounts& ListedAmounts::operator+=(const ListedAmounts& o) {
    m3 += o.m3;
    g1 += o.g1, g2 += o.g2, g3 += o.g3, s1 += o.s1, s2 += o.s2;
    c1 += o.c1, c2 += o.c2, c3 += o.c3, w1 += o.w1, w2 += o.w2;
    ad1 += o.ad1, ad2 += o.ad2, ad3 += o.ad3, ad4 += o.ad4;
    return *this;
}

QByteArray pageHeading(const QDate& date, int page, ListingTitle kind) {
    QByteArray text =
        title(kind == ListingTitle::Weighed ? QStringLiteral("생산자료 리스트 ")
                                            : QStringLiteral("생산자료 리스트 (배합설계 산출값) ")) +
        "\r\n";
    // Ends in a carriage return without a line feed, so the date line prints over this one. The 30
    // signs fall into the blanks between the date on the left and the page number on the right.
    text += blanks(65) + QByteArray(30, '=') + "\r";
    text += outputDate(date) + blanks(130) + "PAGE :" + numberField(page, 4, 0).toLatin1() + "\n";
    text += rule() + "\r\n";
    text += toCp949(QStringLiteral("  NO     TIME 코드     규격      차량   M3   G1   G2   G3"
                                   "   S1   S2   AD1   AD2   AD3   AD4    W1    W2    W3    "
                                   "C1    C2    C3 M.G1 M.G2 M.G3 M.S1 M.S2 T.G1 T.G2 T.G3 R.S1 R.S2")) +
            "\r\n";
    text += rule() + "\r\n";
    return text;
}

QByteArray batchLine(const BatchLineFields& f) {
    // Written piece by piece into one buffer: a listing has thousands of these lines.
    QByteArray line;
    line.reserve(200);
    put(line, f.number, 4, 0);
    line += ' ';
    const QStringView time = QStringView(f.time).trimmed();
    if (std::all_of(time.begin(), time.end(), [](QChar c) { return c.unicode() < 0x80; }))
        appendCp949(line, time); // ASCII: the same bytes in either code
    else
        line += time.toLatin1();
    // Both branches give one byte a character, so the character count is right for the padding. A
    // longer time is not cut.
    if (time.size() < 8) line.append(8 - time.size(), ' ');
    line += ' ';
    // Rounded to a whole number and filled with zeros on the left: 12 becomes "0012".
    const QByteArray sno = QByteArray::number(static_cast<qlonglong>(std::llround(f.sno)));
    if (sno.size() < 4) line.append(4 - sno.size(), '0');
    line += sno;
    line += "  ";
    appendCp949(line, QStringView(f.type).trimmed());
    line += "    ";
    const QStringView cno = QStringView(f.cno).trimmed();
    // With right alignment "12" becomes two blanks and "12"; a number of four or more characters
    // stays as it is.
    if (f.cnoRightAligned && cno.size() < 4) line.append(4 - cno.size(), ' ');
    appendCp949(line, cno);
    const ListedAmounts& a = f.amounts;
    putSpaced(line, {a.m3}, 4, 2);
    putSpaced(line, {a.g1, a.g2, a.g3, a.s1, a.s2}, 4, 0);
    putSpaced(line, {a.ad1, a.ad2, a.ad3, a.ad4}, 5, 2);
    putJoined(line, {a.w1, a.w2, 0, a.c1, a.c2, a.c3}, 6, 1);
    putSpaced(line, {f.mg1, f.mg2, 0, f.ms1, f.ms2, f.tg1, f.tg2, 0, f.rs1, f.rs2}, 4, 1);
    line += '\r';
    return line;
}

// The label's 38 bytes and the 4 of the volume put the sums at byte 42. setLine and errorLine get
// there with 38 blanks and a Korean label of 4 bytes, so a change to one label has to be made in
// the others too.
QByteArray totalLine(const ListedAmounts& sums) {
    static const QByteArray label = blanks(18) + "TOTAL" + blanks(15);
    QByteArray line = label;
    put(line, sums.m3, 4, 2);
    putSums(line, sums);
    line += '\n';
    return line;
}

QByteArray setLine(const ListedAmounts& sums) {
    static const QByteArray label = blanks(38) + toCp949(QStringLiteral("설정"));
    QByteArray line = label;
    putSums(line, sums);
    line += '\n';
    return line;
}

namespace {

// Appends 5 bytes in either case: blanks, or three blanks, a sign and one digit. A set amount of 0
// leaves the field blank, which also keeps the division below from dividing by 0. Without the
// flag, a listed 0 against a set 20 is 100 percent off and shows "-*".
void appendErrorField(QByteArray& out, double listed, double set, bool blankWhenListedZero) {
    if (set == 0 || (blankWhenListedZero && listed == 0)) {
        out.append(5, ' ');
        return;
    }
    const double percent = roundHalfAway(std::fabs(listed - set) * 100 / set, 0);
    const char sign = listed >= set ? ' ' : '-';
    // One place is all there is, so 10 percent and more shows as a star: 97 against 100 gives
    // "-3", 112 against 100 gives a blank and "*".
    const char digit = percent >= 10 ? '*' : static_cast<char>('0' + static_cast<int>(percent));
    out.append(3, ' ');
    out += sign;
    out += digit;
}

} // namespace

QByteArray errorField(double listed, double set, bool blankWhenListedZero) {
    QByteArray field;
    appendErrorField(field, listed, set, blankWhenListedZero);
    return field;
}

QByteArray errorLine(const ListedAmounts& l, const ListedAmounts& s) {
    static const QByteArray label = blanks(38) + toCp949(QStringLiteral("오차"));
    QByteArray line = label;
    line.reserve(label.size() + 100);
    appendErrorField(line, l.g1, s.g1, true);
    appendErrorField(line, l.g2, s.g2, true);
    // Stands for the G3 column, which has no error figure.
    line.append(5, ' ');
    appendErrorField(line, l.s1, s.s1, true);
    appendErrorField(line, l.s2, s.s2, false);
    for (const auto& [listed, set] : {std::pair{l.ad1, s.ad1},
                                      {l.ad2, s.ad2},
                                      {l.ad3, s.ad3},
                                      {l.ad4, s.ad4},
                                      {l.w1, s.w1},
                                      {l.w2, s.w2}}) {
        line += ' ';
        appendErrorField(line, listed, set, false);
    }
    // Six blanks for the W3 column and one before C1.
    line.append(7, ' ');
    appendErrorField(line, l.c1, s.c1, false);
    line += ' ';
    appendErrorField(line, l.c2, s.c2, false);
    line += ' ';
    appendErrorField(line, l.c3, s.c3, false);
    line += "\r\r";
    return line;
}

QByteArray daySummary(const QDate& date, const printpipe::DayTotals& t) {
    QByteArray text = '\r' + title(QStringLiteral("생산일보 리스트 ")) + '\n';
    text += blanks(65) + QByteArray(30, '=') + '\n';
    text += outputDate(date) + "\r\n";
    text += rule() + "\r\n";
    text +=
        " "
        "      TOTAL              M3      G1      G2      G3      S1      S2     AD1     AD2     AD3     AD4"
        "      W1      W2      W3      C1      C2      C3"
        "\n";
    text += rule() + "\r\n";
    text += "       TOTAL  " + blanks(7);
    // Columns after the volume are 8 bytes wide, either a blank and 7 or 8 joined. The additives
    // go in one by one because their decimals alternate between 2 and 1.
    put(text, t.tm3, 7, 2);
    putSpaced(text, {t.hg1, t.hg2, 0, t.hs1, t.hs2}, 7, 0);
    putSpaced(text, {t.ha1}, 7, 2);
    putSpaced(text, {t.ha2}, 7, 1);
    putSpaced(text, {t.ha3}, 7, 2);
    putSpaced(text, {t.ha4}, 7, 1);
    putJoined(text, {t.hw1, t.hw2, 0, t.hc1, t.hc2, t.hc3}, 8, 1);
    // The form feed at the end puts whatever is printed next on a new page.
    text += '\n' + rule() + "\r\n" + "\r\f";
    return text;
}

// The page is checked before the line goes in, so a line counting for several may run past the
// limit: at 65 of 66, a line counted 2 still goes on this page and the next one opens a new page.
void ListingPages::add(const QByteArray& line, int counted) {
    if (m_count >= m_linesPerPage) {
        m_text += "\f\r\n";
        m_count = 0;
    }
    // A heading is written only when a line follows it, so a full last page leaves no empty one
    // behind. Adding the heading's lines to the count marks the page as begun.
    if (m_count == 0) {
        m_text += pageHeading(m_date, m_page, m_title);
        m_count += kHeadingLines;
        ++m_page;
    }
    m_text += line;
    m_count += counted;
}

} // namespace tovrel::listings
