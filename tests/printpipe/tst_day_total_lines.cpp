#include "printpipe/totals_tables.h"

#include <QTest>

using namespace tovrel::printpipe;

namespace {

// A printed line written out by hand: each text starts at its 1-based column, blanks between.
QByteArray columns(std::initializer_list<std::pair<int, const char*>> texts) {
    QByteArray line;
    for (const auto& [column, text] : texts) {
        line += QByteArray(column - 1 - line.size(), ' ');
        line += text;
    }
    return line + "\n\r";
}

// Every sum of the day different, so a value in another sum's place shows.
const DayTotals kDay{.tm3 = 126.5,
                     .hg1 = 51234,
                     .hg2 = 20876,
                     .hs1 = 40555,
                     .hs2 = 10432,
                     .hc1 = 17012,
                     .hc2 = 2301,
                     .hc3 = 845.25,
                     .hc5 = 12.5,
                     .hw1 = 8744,
                     .hw2 = 1203,
                     .ha1 = 101.234,
                     .ha2 = 44.5,
                     .ha3 = 9.875,
                     .ha4 = 3.1};

} // namespace

class TestDayTotalLines : public QObject {
    Q_OBJECT
private slots:
    // The two lines of the day total, every figure at its own columns.
    void putsEverySumAtItsColumns() {
        const QByteArray received = " D.TOTAL    2026.12.21   123456789012345678 tail to be cut\r\n";
        const QByteArray expected =
            columns({{1, " D.TOTAL    2026.12.21   123456789012"}, // the first 37 columns as received
                     {38, "   126.50"},
                     {95, "  20876"},
                     {105, "  10432"},
                     {115, "   2301"},
                     {126, "   8744"},
                     {135, "   101.23"},
                     {147, "     9.88"}}) +
            columns({{90, "  51234"},
                     {100, "  40555"},
                     {110, "  17012"},
                     {119, "    845.3"},
                     {130, "     12.5"},
                     {142, "   1203"},
                     {152, "    44.50"},
                     {164, "     3.10"}});
        QCOMPARE(dayTotalLines(received, kDay), expected);
    }

    // A received line shorter than 37 columns is copied whole and the m³ follows it at once.
    void shortReceivedLineIsFollowedByTheVolume() {
        const QByteArray printed = dayTotalLines(" D.TOTAL\n", {.tm3 = 6});
        QCOMPARE(printed.left(18), QByteArray(" D.TOTAL     6.00 "));
    }
};

QTEST_GUILESS_MAIN(TestDayTotalLines)
#include "tst_day_total_lines.moc"
