#pragma once

#include "printpipe/totals_tables.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace tovrel::listings {

// The amounts a listing line or a sum of lines shows, kg (m³ for m3).
struct ListedAmounts {
    double m3 = 0;
    double g1 = 0, g2 = 0, g3 = 0, s1 = 0, s2 = 0;
    double c1 = 0, c2 = 0, c3 = 0, w1 = 0, w2 = 0;
    double ad1 = 0, ad2 = 0, ad3 = 0, ad4 = 0;
    ListedAmounts& operator+=(const ListedAmounts& other);
};

// One batch line of a listing: what it shows beside the amounts.
struct BatchLineFields {
    double number = 0; // the batch number shown
    QString time;
    double sno = 0;
    QString type;
    QString cno;
    bool cnoRightAligned = false; // in 4 columns; else as it stands
    ListedAmounts amounts;
    double mg1 = 0, mg2 = 0, ms1 = 0, ms2 = 0; // surface moistures
    double tg1 = 0, tg2 = 0;                   // sand passing in the gravel-1 and gravel-2 bins
    double rs1 = 0, rs2 = 0;                   // gravel retained in the sand-1 and sand-2 bins
};

// The listing's printer text, code page 949 with the printer's escape codes. Each line
// carries its own line end as the line printer expects it (some a lone carriage return).
// The title of the page heading: the actual listing's, or the synthesized listing's, which
// says that its amounts were worked out from the mix design and not weighed.
enum class ListingTitle { Weighed, FromMixDesign };
QByteArray pageHeading(const QDate& date, int page, ListingTitle title = ListingTitle::Weighed);
QByteArray batchLine(const BatchLineFields& fields);
QByteArray totalLine(const ListedAmounts& sums);
QByteArray setLine(const ListedAmounts& sums);
QByteArray errorLine(const ListedAmounts& listed, const ListedAmounts& set);
// One error field of five characters: the difference of the listed sum from the set sum in
// percent of the set sum, as one digit ("*" from 10 on) behind its sign; blank when the set
// sum is 0 or, with `blankWhenListedZero`, when the listed sum is 0.
QByteArray errorField(double listed, double set, bool blankWhenListedZero);
QByteArray daySummary(const QDate& date, const printpipe::DayTotals& totals);

// Lines counted for the page length: the heading 6, a batch, TOTAL and set line 1, an
// error line 2.
inline constexpr int kHeadingLines = 6;

// The report text with its paging: before each counted line a form feed once the page is
// full, and the page heading at the top of every page.
class ListingPages {
public:
    ListingPages(const QDate& date, int linesPerPage, ListingTitle title = ListingTitle::Weighed)
        : m_date(date), m_linesPerPage(linesPerPage), m_title(title) {}
    void add(const QByteArray& line, int counted = 1);
    // Text outside the paging (the day summary).
    void addUnpaged(const QByteArray& text) { m_text += text; }
    const QByteArray& text() const { return m_text; }

private:
    QDate m_date;
    int m_linesPerPage;
    ListingTitle m_title;
    int m_count = 0;
    int m_page = 1;
    QByteArray m_text;
};

} // namespace tovrel::listings
