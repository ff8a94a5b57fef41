/*
 * Checks the production listings byte for byte: small sets of day batch records go through silText
 * or supText, and the result is compared with text put together from the same heading and summary
 * helpers. The sil listing prints the amounts in the records, while sup works its amounts out from
 * mix file, time bands, increments and random draws, so those tests pass a fixed random source.
 * Other tests take single steps alone: line and error fields, page breaks, truck blocks, ordering
 * of records and load starts from a panel capture. The last one runs writeListing on a temporary
 * work folder with scripted dialogs.
 */
#include "listings/day_batch.h"
#include "listings/listing_lines.h"
#include "listings/listing_report.h"
#include "platform/localtable/table.h"
#include "platform/text/cp949.h"

#include "support/fixed_random.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::listings;

namespace {

// The date is also spelled out in heading(), summary() and the re20240305.txt file name, so a
// change here has to be made there too.
const QDate kDay(2024, 3, 5);

QByteArray blanks(int n) {
    return QByteArray(n, ' ');
}
// Column widths in the expected text count bytes after this conversion: a Hangul syllable takes
// two bytes in code page 949, so 설정 fills 4 columns.
QByteArray k(const char* utf8) {
    return toCp949(QString::fromUtf8(utf8));
}
const QByteArray kRule = QByteArray(160, '-');

// The synthesized listing's title says where its amounts come from; nothing else differs.
const char* const kWeighedTitle = "생산자료 리스트 ";
const char* const kMixDesignTitle = "생산자료 리스트 (배합설계 산출값) ";

// The escape literals stay split because a hex escape takes every hex digit that follows: "\x1bF"
// would be read as one number, not as ESC and the letter F. The bare \r after the row of = signs
// returns to the line start without a feed, so the date and page number are printed on that same
// line.
QByteArray heading(int page, const char* title = kWeighedTitle) {
    return blanks(65) +
           "\x1b"
           "F"
           "\x1b"
           "W1" +
           k(title) +
           "\x1b"
           "W0"
           "\r\n" +
           blanks(65) + QByteArray(30, '=') + "\r" + k("출력일 : ") + "2024-03-05" + blanks(130) +
           "PAGE :" + QByteArray::number(page).rightJustified(4) + "\n" + kRule + "\r\n" +
           k("  NO     TIME 코드     규격      차량   M3   G1   G2   G3   S1   S2   AD1   AD2   AD3   AD4    "
             "W1    W2    W3"
             "    C1    C2    C3 M.G1 M.G2 M.G3 M.S1 M.S2 T.G1 T.G2 T.G3 R.S1 R.S2") +
           "\r\n" + kRule + "\r\n";
}

// Both listings end with this block, under the same title whichever amounts they carry. It starts
// with \r instead of a page heading and carries no page number, and its last byte is the form
// feed. The totals are passed in as finished text, because the amounts have different numbers of
// decimals.
QByteArray summary(const QByteArray& totals) {
    return "\r" + blanks(65) +
           "\x1b"
           "F"
           "\x1b"
           "W1" +
           k("생산일보 리스트 ") +
           "\x1b"
           "W0"
           "\n" +
           blanks(65) + QByteArray(30, '=') + "\n" + k("출력일 : ") + "2024-03-05\r\n" + kRule + "\r\n" +
           "       TOTAL              M3      G1      G2      G3      S1      S2     AD1     AD2     AD3     "
           "AD4"
           "      W1      W2      W3      C1      C2      C3\n" +
           kRule + "\r\n" + "       TOTAL  " + blanks(7) + totals + "\n" + kRule + "\r\n\r\f";
}

// Here g3 tells the kind of record, 1 for actual and 2 for set, and is no gravel amount: the G3
// column of these batches still prints 0. A g5 of 1 marks the first batch of a truck load, which
// is what splits the listing into blocks.
DayBatchRecord actual(const char* time, const char* bno, double sno, const char* cno, double m3, bool first) {
    DayBatchRecord r;
    r.time = QString::fromLatin1(time), r.bno = QString::fromLatin1(bno), r.cno = QString::fromLatin1(cno);
    r.sno = sno, r.m3 = m3, r.g3 = 1, r.g5 = first ? 1 : 0;
    r.type = QStringLiteral("25-24-150");
    return r;
}

// Time, batch and truck number stay empty, so in a list that is not sorted the record belongs to a
// batch by its position alone.
DayBatchRecord setRecord() {
    DayBatchRecord r;
    r.g3 = 2;
    return r;
}

// kan is the number of lines on a page. The tests pass 60 or 100 to keep everything on one page
// and 20 to force a break.
ListingInputs inputs(int kan) {
    ListingInputs in;
    in.date = kDay;
    in.rand.tolerances.kan = kan;
    return in;
}

// Two trucks; the first one's set record stands after its actual record, before the next
// truck. Errors 12 % (*), 9.4 % (9), 9.5 % (*), -11.8 % (-*), -5 % (-5); set sums of 0 blank.
std::vector<DayBatchRecord> twoTrucks() {
    // The ten values after C3 on the batch line come from these fields in order, with 0.0 for
    // those left unset: smg1 1.5 under M.G1, sms1 5.0 under M.S1, g1s1 3.0 under T.G1, g2s2 4.0
    // under T.G2, s1g1 10.0 under R.S1.
    DayBatchRecord a = actual("08:15", "1", 3, "12", 2.0, true);
    a.smg1 = 1.5, a.smg2 = 2.0, a.sms1 = 5.0, a.sms2 = 4.5, a.g1s1 = 3.0, a.g2s2 = 4.0, a.s1g1 = 10.0,
    a.s2g2 = 8.0;
    // C1 sits on the rounding edge: 219 against 200 is 9.5 %, which rounds to 10 and no longer
    // fits one digit, hence the star. G2 has 500 listed but no set amount, so its error stays
    // blank.
    a.g1 = 1120, a.g2 = 500, a.s1 = 1094, a.c1 = 219, a.w1 = 150, a.w2 = 19, a.ad1 = 2.5;
    DayBatchRecord aSet = setRecord();
    aSet.g1 = 1000, aSet.s1 = 1000, aSet.c1 = 200, aSet.w1 = 170, aSet.w2 = 20, aSet.ad1 = 2.5;
    DayBatchRecord b = actual(" 8:30", "2", 12, "7", 1.5, true);
    b.type = QStringLiteral("25-21-120");
    b.g1 = 900, b.g2 = 400, b.s1 = 700, b.s2 = 300, b.c1 = 250, b.c2 = 50, b.c3 = 10.5, b.w1 = 120, b.w2 = 30;
    b.ad1 = 2.0, b.ad2 = 1.25, b.ad3 = 0.5, b.ad4 = 0.33;
    // Copying the actual record makes every error of this truck 0. The kind and the first-batch
    // mark must then be changed, or the copy would count as another actual batch that opens a
    // truck.
    DayBatchRecord bSet = b;
    bSet.g3 = 2, bSet.g5 = 0;
    return {a, aSet, b, bSet};
}

} // namespace

class ListingsTest : public QObject {
    Q_OBJECT

private slots:
    void silTwoTrucks() {
        // Each truck gives its batch lines, then TOTAL, 설정 and 오차 lines, and the block closes with
        // two bare returns. The fourth cell is sno, not bno: batch 2 with sno 12 prints 0012. Day
        // totals add both trucks, such as G1 1120 + 900 = 2020, and AD2 and AD4 have one decimal
        // there, so 1.25 shows as 1.3 and 0.33 as 0.3.
        const QByteArray expected =
            heading(1) +
            "   1 08:15    0003  25-24-150    12 2.00 1120  500    0 1094    0  2.50  0.00  0.00  0.00 150.0 "
            " 19.0"
            "   0.0 219.0   0.0   0.0  1.5  2.0  0.0  5.0  4.5  3.0  4.0  0.0 10.0  8.0\r" +
            blanks(18) + "TOTAL" + blanks(15) +
            "2.00 1120  500    0 1094    0  2.50  0.00  0.00  0.00 150.0  19.0   0.0 219.0   0.0   0.0\n" +
            blanks(38) + k("설정") +
            " 1000    0    0 1000    0  2.50  0.00  0.00  0.00 170.0  20.0   0.0 200.0   0.0   0.0\n" +
            blanks(38) + k("오차") + "    *" + blanks(5) + blanks(5) + "    9" + blanks(5) + "     0" +
            blanks(6) + blanks(6) + blanks(6) + "    -*" + "    -5" + blanks(7) + "    *" + blanks(6) +
            blanks(6) + "\r\r" +
            "   2 8:30     0012  25-21-120    7 1.50  900  400    0  700  300  2.00  1.25  0.50  0.33 120.0  "
            "30.0"
            "   0.0 250.0  50.0  10.5  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0\r" +
            blanks(18) + "TOTAL" + blanks(15) +
            "1.50  900  400    0  700  300  2.00  1.25  0.50  0.33 120.0  30.0   0.0 250.0  50.0  10.5\n" +
            blanks(38) + k("설정") +
            "  900  400    0  700  300  2.00  1.25  0.50  0.33 120.0  30.0   0.0 250.0  50.0  10.5\n" +
            blanks(38) + k("오차") + "    0    0" + blanks(5) + "    0    0" +
            "     0     0     0     0     0     0" + blanks(7) + "    0     0     0\r\r" +
            summary("   3.50    2020     900       0    1794     300    4.50     1.3    0.50     0.3   270.0 "
                    "   49.0"
                    "     0.0   469.0    50.0    10.5");
        const ListingText listing = silText(twoTrucks(), inputs(60));
        QCOMPARE(listing.text, expected);
        // The second set record also carries 1.5 m³, so 3.5 proves that only the actual records
        // are added; counting sets would give 5.0.
        QCOMPARE(listing.daySums.tm3, 3.5);
    }

    // One batch worked by hand: G1 1000 and S1 800 kg/m³, 5 % sand 1 in the gravel-1 bin,
    // 10 % gravel 1 in the sand-1 bin, moistures 1 % and 5 %: dry 964.7 and 835.3, surface
    // water 9.6 and 41.8 (H 51.4), corrected 974 and 877, W1 170 − 51.4 = 118.6. Draws of
    // 0 go up by 0 % and always add a step: 1948 → 1950, 1754 → 1755, C1 600 on 1 → 601,
    // W1 237.2 on 0.5 → 237.5, AD1 2.4 on 0.02 → 2.42.
    void supOneBatch() {
        ListingInputs in = inputs(60);
        in.pp.wqc = QStringLiteral("QC");
        in.pp.w1w2 = QStringLiteral("W1");
        TimeBandRow band;
        // The batch at 08:15 lies between the 0700 and 1800 rows and takes its moistures from the
        // 0700 row. The 1800 row has no values, so using it would leave G1 and S1 without any
        // correction.
        band.time = QStringLiteral("0700");
        band.smg1 = 1, band.sms1 = 5, band.ejg1s1 = 5, band.ejs1g1 = 10;
        TimeBandRow end;
        end.time = QStringLiteral("1800");
        in.bands = {band, end};
        // This row stands first on purpose: the design must be found by code, which is the batch's
        // sno of 3. Taking the first row would start from 500 kg of G1 instead of 1000.
        MixFileRow other;
        other.code = 1, other.g25 = 500;
        MixFileRow mix;
        mix.code = 3, mix.g25 = 1000, mix.sand = 800, mix.cement = 300, mix.water = 170, mix.adm = 1.2;
        in.mixFile = {other, mix};
        Increments& inc = in.rand.increments;
        // C1 shows that an amount already on a step still moves up by one: 600 becomes 601.
        inc.eg1 = 5, inc.es1 = 5, inc.ec1 = 1, inc.ew1 = 0.5, inc.ead1 = 0.02;
        DayBatchRecord r = actual("08:15", "17", 3, "12", 2.0, true);
        test::FixedRandom random{0.0};

        // A sup block has no TOTAL line, so the set line follows the batch directly. Set amounts
        // are kg/m³ times the 2 m³ of the batch: 974 gives 1948 and 1.2 gives 2.40. Only AD1 shows
        // a nonzero error, 0.02 on 2.40 being 0.8 %, rounded to 1. G2 and the other amounts
        // without a set value stay blank.
        const QByteArray expected =
            heading(1, kMixDesignTitle) +
            "   1 08:15    0003  25-24-150      12 2.00 1950    0    0 1755    0  2.42  0.00  0.00  0.00 "
            "237.5   0.0"
            "   0.0 601.0   0.0   0.0  1.0  0.0  0.0  5.0  0.0  5.0  0.0  0.0 10.0  0.0\r" +
            blanks(38) + k("설정") +
            " 1948    0    0 1754    0  2.40  0.00  0.00  0.00 237.2   0.0   0.0 600.0   0.0   0.0\n" +
            blanks(38) + k("오차") + "    0" + blanks(5) + blanks(5) + "    0" + blanks(5) + "     1" +
            blanks(18) + "     0" + blanks(6) + blanks(7) + "    0" + blanks(12) + "\r\r" +
            summary("   2.00    1950       0       0    1755       0    2.42     0.0    0.00     0.0   237.5 "
                    "    0.0"
                    "     0.0   601.0     0.0     0.0");
        QCOMPARE(supText({r}, in, random).text, expected);
        // With a source that returns the same value each time, the text cannot reveal an extra or
        // dropped draw; the count does.
        QCOMPARE(random.draws(), 16);
    }

    // The waters by the plant's water settings, on the design above (H 51.4).
    void supWaters_data() {
        QTest::addColumn<QString>("wqc");
        QTest::addColumn<QString>("w1w2");
        QTest::addColumn<double>("water2");
        QTest::addColumn<double>("lq1");
        QTest::addColumn<double>("lq2");
        QTest::addColumn<QByteArray>("waters"); // W1 and W2 of the set line, per m³ × 2
        // W1 is 170 − 51.4 = 118.6, doubled to 237.2; W2 keeps its 50 and doubles to 100.
        QTest::newRow("QC, both, W1 takes H") << "QC"
                                              << "W1" << 50.0 << 0.0 << 0.0 << QByteArray(" 237.2 100.0");
        // H is larger than the second water here: 50 − 51.4 = −1.4, doubled to −2.8. The negative
        // amount is printed as it is, not cut at 0. The trailing blanks of the setting must not
        // keep it from matching.
        QTest::newRow("QC, both, W2 takes H") << "QC"
                                              << "W2   " << 50.0 << 0.0 << 0.0 << QByteArray(" 340.0  -2.8");
        // A = 220 − 51.4 = 168.6 split 170 : 50 → 130.3 and 38.3.
        QTest::newRow("QC, split") << "QC"
                                   << "W1/W2" << 50.0 << 0.0 << 0.0 << QByteArray(" 260.6  76.6");
        // water 170 split 3 : 1 by lq → 127.5 and 42.5; W1 takes H.
        QTest::newRow("W1, lq split") << "W1"
                                      << "W1" << 0.0 << 3.0 << 1.0 << QByteArray(" 152.2  85.0");
        // With both shares 0 there is nothing to split by, so both waters are 0 and H is not taken
        // off either; otherwise W1 would show −102.8.
        QTest::newRow("W1, lq 0") << "W1"
                                  << "W1" << 0.0 << 0.0 << 0.0 << QByteArray("   0.0   0.0");
    }
    void supWaters() {
        QFETCH(QString, wqc);
        QFETCH(QString, w1w2);
        QFETCH(double, water2);
        QFETCH(double, lq1);
        QFETCH(double, lq2);
        ListingInputs in = inputs(60);
        in.pp.wqc = wqc, in.pp.w1w2 = w1w2, in.pp.lq1 = lq1, in.pp.lq2 = lq2;
        TimeBandRow band;
        band.time = QStringLiteral("0700");
        band.smg1 = 1, band.sms1 = 5, band.ejg1s1 = 5, band.ejs1g1 = 10;
        TimeBandRow end;
        end.time = QStringLiteral("1800");
        in.bands = {band, end};
        MixFileRow mix;
        mix.code = 3, mix.g25 = 1000, mix.sand = 800, mix.water = 170, mix.water2 = water2;
        in.mixFile = {mix};
        test::FixedRandom random{0.0};
        const QByteArray text = supText({actual("08:15", "1", 3, "12", 2.0, true)}, in, random).text;
        const QByteArray setLine = text.mid(text.indexOf(k("설정")));
        // Skips the 4 bytes of the word 설정, five aggregate fields of 5 and four admixture fields
        // of 6; the next 12 bytes are W1 and W2 with 6 each. A change to these field widths moves
        // the offset.
        QTEST(setLine.mid(4 + 5 * 5 + 6 * 4, 12), "waters");
    }

    // The text cells of a batch line as the printer takes them: trimmed, in code page 949
    // (a truck number may be Korean), the truck right-aligned in 4 characters in sup only.
    void batchLineTextCells_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("cno");
        QTest::addColumn<bool>("rightAligned");
        QTest::addColumn<QByteArray>("cells"); // from the type to the truck
        QTest::newRow("ascii") << " 25-24-150 "
                               << " 7 " << false << QByteArray("25-24-150    7");
        QTest::newRow("ascii, aligned") << "25-24-150"
                                        << "7" << true << QByteArray("25-24-150       7");
        // Alignment counts characters, not bytes: 가12 is 3 characters, so one blank is added to
        // the fixed four after the type, although it already fills 4 bytes. The literal is split
        // before 12 because those digits would otherwise extend the hex escape.
        QTest::newRow("korean") << "보통 25"
                                << "가12" << true
                                << QByteArray("\xBA\xB8\xC5\xEB 25     \xB0\xA1"
                                              "12");
        // A longer truck number is neither cut nor padded, and the type is not filled up to a
        // width, so the columns after them shift.
        QTest::newRow("longer than 4") << "25"
                                       << "12345" << true << QByteArray("25    12345");
    }
    void batchLineTextCells() {
        QFETCH(QString, type);
        QFETCH(QString, cno);
        QFETCH(bool, rightAligned);
        BatchLineFields f;
        f.number = 7, f.time = QStringLiteral(" 8:30 "), f.sno = 3, f.type = type, f.cno = cno;
        f.cnoRightAligned = rightAligned;
        const QByteArray line = batchLine(f);
        QFETCH(QByteArray, cells);
        // The first 20 bytes are number, trimmed time and sno. The 5 bytes after the cells are the
        // m³, left at 0, and show that nothing slips in behind the truck.
        QCOMPARE(line.left(20 + cells.size() + 5), "   7 8:30     0003  " + cells + " 0.00");
    }

    // An error is listed against set in percent, rounded to a whole number and right-aligned in 5
    // bytes. Two digits or more become a star, with the minus sign kept in front.
    void errorFields_data() {
        QTest::addColumn<double>("listed");
        QTest::addColumn<double>("set");
        QTest::addColumn<bool>("blankWhenListedZero");
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("9.4 %") << 1094.0 << 1000.0 << false << QByteArray("    9");
        QTest::newRow("9.5 %") << 1095.0 << 1000.0 << false << QByteArray("    *");
        QTest::newRow("-12 %") << 880.0 << 1000.0 << false << QByteArray("   -*");
        // The sign comes from the unrounded difference: −0.1 % rounds to 0 and still prints as -0.
        QTest::newRow("below, rounds to 0") << 999.0 << 1000.0 << false << QByteArray("   -0");
        // Without a set amount there is no percentage to work out, so the field is blank whatever
        // was listed.
        QTest::newRow("set 0") << 5.0 << 0.0 << false << QByteArray("     ");
        QTest::newRow("listed 0, blank") << 0.0 << 1000.0 << true << QByteArray("     ");
        // The same amounts as in the row above differ only by the flag: shown, a missing amount is
        // −100 % and prints as -*.
        QTest::newRow("listed 0, shown") << 0.0 << 1000.0 << false << QByteArray("   -*");
    }
    void errorFields() {
        QFETCH(double, listed);
        QFETCH(double, set);
        QFETCH(bool, blankWhenListedZero);
        QTEST(errorField(listed, set, blankWhenListedZero), "field");
    }

    // Without batches no page is started, so neither the heading nor page number 1 appears, and
    // both listings give the same text.
    void emptyDayHasSummaryOnly() {
        const QByteArray zeros =
            "   0.00       0       0       0       0       0    0.00     0.0    0.00     0.0"
            "     0.0     0.0     0.0     0.0     0.0     0.0";
        QCOMPARE(silText({}, inputs(60)).text, summary(zeros));
        test::FixedRandom random{0.5};
        QCOMPARE(supText({}, inputs(60), random).text, summary(zeros));
    }

    // 6 heading lines and 14 batch lines fill a page of 20; the block follows on page 2.
    void pagesOfTwenty() {
        std::vector<DayBatchRecord> records;
        for (int i = 1; i <= 20; ++i) {
            // Only the first batch is marked as a load start. That keeps all 20 in one truck, so
            // no block lines use up space on page 1.
            DayBatchRecord r = actual("09:00", "1", 1, "5", 1.0, i == 1);
            r.bno = QString::number(i);
            records.push_back(r);
        }
        const QByteArray text = silText(records, inputs(20)).text;
        // The form feed that ends the summary has no \r\n after it, so this pattern finds page
        // breaks only.
        QCOMPARE(text.count("\f\r\n"), 1);
        const qsizetype feed = text.indexOf("\f\r\n");
        QVERIFY(text.left(feed).endsWith("0.0\r"));
        QCOMPARE(text.left(feed).count(" 09:00 "), 14);
        QVERIFY(text.mid(feed + 3).startsWith(heading(2)));
        // Line numbers run on across pages: 14 batches on page 1, so page 2 starts with 15.
        QVERIFY(text.mid(feed + 3 + heading(2).size()).startsWith("  15 09:00"));
    }

    // The last truck's block is written at the end whatever its g5; a next truck's first
    // batch (g5 1) closes the one before only when that one has listed m³.
    void truckBlocks() {
        std::vector<DayBatchRecord> records{actual("08:00", "1", 1, "5", 1.0, true),
                                            actual("08:05", "2", 1, "5", 1.0, false),
                                            actual("08:10", "3", 1, "6", 1.0, true)};
        const QByteArray text = silText(records, inputs(100)).text;
        QCOMPARE(text.count("TOTAL" + blanks(15) + "2.00"), 1);
        QCOMPARE(text.count("TOTAL" + blanks(15) + "1.00"), 1);
    }

    // The comparison goes through the printed text: a value lost or rounded in the table shows up
    // if the listing prints it, while fields it does not print are not checked.
    void daysTableFileRoundTrip() {
        std::vector<DayBatchRecord> records = twoTrucks();
        const std::vector<DayBatchRecord> back = dayBatchRecords(dayBatchTable(records));
        QCOMPARE(silText(back, inputs(60)).text, silText(records, inputs(60)).text);
    }

    // Print records come from the database as the pipeline stored them: actual before set
    // within a batch, in time order; a new truck number starts a truck.
    void dayOrder() {
        DayBatchRecord set1 = setRecord();
        // The set record's time has no colon, unlike the actual one's. Compared as plain strings,
        // 0815 would sort before 08:15 and put the set first, so the two forms must count as the
        // same time.
        set1.time = QStringLiteral("0815"), set1.bno = QStringLiteral("1");
        DayBatchRecord act1 = actual("08:15", "1", 1, "5", 1, false);
        DayBatchRecord act2 = actual("08:20", "2", 1, "5", 1, false);
        DayBatchRecord act3 = actual("08:25", "3", 1, "6", 1, false);
        std::vector<DayBatchRecord> records{act3, set1, act2, act1};
        orderDayBatches(records);
        QCOMPARE(records[0].bno, QStringLiteral("1"));
        QVERIFY(records[0].isActual());
        QVERIFY(!records[1].isActual());
        // The set record in second place has an empty truck number. It must not count as a change
        // of truck, or batch 2 of truck 5 would be marked as a new load.
        QCOMPARE((std::vector<double>{records[0].g5, records[1].g5, records[2].g5, records[3].g5}),
                 (std::vector<double>{1, 0, 0, 1}));
    }

    // A truck load starts with a new truck, a new mix code, or the batch the panel printed
    // after its load total: truck 30 takes two loads of mix 4 in a row, then one of mix 5.
    void loadsOfOneTruck() {
        const auto line = [](int minute, int bno, int code) {
            return " 1 03.05  8:" + QByteArray::number(minute).rightJustified(2, '0') +
                   QByteArray::number(bno).rightJustified(5) + QByteArray::number(code).rightJustified(5) +
                   QByteArray("25-24-150").leftJustified(12) + "   30 2.00\n";
        };
        // The first S.TOTAL stands before batch 3, which makes that batch a load start. The second
        // has only the day total after it and gives none, and batch 4 has no total before it.
        const QByteArray capture = " A  DATE  TIME B.NO S.NO     TYPE\n" + line(15, 1, 4) + line(20, 2, 4) +
                                   " S.TOTAL                                  4.00\n" + line(30, 3, 4) +
                                   line(35, 4, 5) + " S.TOTAL                                  4.00\n" +
                                   " D.TOTAL                                  8.00\n";
        const LoadStarts starts = loadStartsOfCapture(capture);
        // The key is the time as hour times 100 plus minute, 8:30 giving 830, together with the
        // batch number. Batch 1 is not in it, as no load total precedes it.
        QCOMPARE(starts, (LoadStarts{{830, "3"}}));

        const auto records = [] {
            return std::vector<DayBatchRecord>{
                actual("08:15", "1", 4, "30", 2, false), actual("08:20", "2", 4, "30", 2, false),
                actual("08:30", "3", 4, "30", 2, false), actual("08:35", "4", 5, "30", 2, false)};
        };
        const auto marks = [](const std::vector<DayBatchRecord>& r) {
            std::vector<double> g5;
            for (const DayBatchRecord& record : r)
                g5.push_back(record.g5);
            return g5;
        };
        std::vector<DayBatchRecord> withStarts = records();
        orderDayBatches(withStarts, starts);
        // Batch 1 starts a load as the first of its truck, batch 3 through the capture, and batch
        // 4 through its mix code 5. Without the capture batch 3 loses its mark and joins the first
        // load.
        QCOMPARE(marks(withStarts), (std::vector<double>{1, 0, 1, 1}));
        std::vector<DayBatchRecord> withoutCapture = records();
        orderDayBatches(withoutCapture);
        QCOMPARE(marks(withoutCapture), (std::vector<double>{1, 0, 0, 1}));
        // Three truck blocks, each with its own TOTAL line.
        QCOMPARE(
            silText(withStarts, inputs(100)).text.count(QByteArray(18, ' ') + "TOTAL" + QByteArray(15, ' ')),
            3);
    }

    // MONHAB gets its blank record and the file is replaced; a missing table is named and
    // nothing is written. The pipeline's running day sums in DAYHAB (the day being batched
    // meanwhile) stay exactly as they were: the summary is this listing's own.
    void listingRunOnTheWorkingFolder() {
        QTemporaryDir dir;
        const WorkFolder work(dir.path());
        test::ScriptedDialogs dialogs;
        test::FixedRandom random{0.5};
        QVERIFY(!writeListing(ListingKind::Sil, twoTrucks(), inputs(60), work, random, dialogs));
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.shown().front().text.contains(u"SDBF\\MONHAB"));
        QVERIFY(!QFile::exists(dir.filePath("pdata1/re20240305.txt")));

        QDir(dir.path()).mkpath("sdbf");
        localtable::writeTable(dir.filePath("sdbf/MONHAB.DBF"), localtable::TableData(monhabFields()));
        // Nothing else in the test sets up the day totals table, so this must run before the block
        // below can open it and go to its first record.
        printpipe::resetDayTotals(work);
        {
            // The values differ from all sums of the two trucks, so a listing that wrote its own
            // totals here would be noticed. The braces end this table object before the listings
            // run.
            localtable::Table dayhab(dir.filePath("sdbf/dayhab.dbf"));
            dayhab.first();
            dayhab.setValue(u"tm3", 99);
            dayhab.setValue(u"hg1", 1234);
            dayhab.setValue(u"tt5", 7);
        }
        QDir(dir.path()).mkpath("pdata1");
        // A file of the same name is already there. The exact comparison below fails if the
        // listing is appended to it or refused because it exists.
        QFile old(dir.filePath("pdata1/re20240305.txt"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older listing, longer than the new one will be ....................................");
        old.close();
        dialogs.clear();
        for (const ListingKind kind : {ListingKind::Sil, ListingKind::Sup}) {
            test::FixedRandom draws{0.5};
            const auto path = writeListing(kind, twoTrucks(), inputs(60), work, draws, dialogs);
            QVERIFY2(path, qPrintable(dialogs.texts().join(u'\n')));
            QFile file(*path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            // A fresh source with the same constant repeats the draws of the written listing, so
            // the sup text can be worked out again and compared in full.
            test::FixedRandom again{0.5};
            QCOMPARE(text, kind == ListingKind::Sil ? silText(twoTrucks(), inputs(60)).text
                                                    : supText(twoTrucks(), inputs(60), again).text);
            localtable::Table dayhab(dir.filePath("sdbf/dayhab.dbf"));
            dayhab.first();
            QCOMPARE(dayhab.number(u"tm3").value_or(-1), 99.0);
            QCOMPARE(dayhab.number(u"hg1").value_or(-1), 1234.0);
            QCOMPARE(dayhab.number(u"tt5").value_or(-1), 7.0);
        }
        QVERIFY(
            silText(twoTrucks(), inputs(60)).text.contains("   3.50    2020")); // its own sums, not the 99
        // MONHAB was created empty and two listings have run since, so one record means the second
        // run did not add another blank one.
        QCOMPARE(localtable::Table(dir.filePath("sdbf/MONHAB.DBF")).recordCount(), 1);
    }
};

// A core application without a GUI is enough, since the dialogs are scripted and no window is
// opened.
QTEST_GUILESS_MAIN(ListingsTest)
#include "tst_listings.moc"
