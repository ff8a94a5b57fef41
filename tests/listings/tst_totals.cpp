/*
 * Runs the totals job over day capture files built in a temporary folder and checks what it
 * returns, the report it writes and the messages it shows. Helpers compose batch lines and day
 * totals with fixed amounts, so each expected sum can be worked out by hand. A test creates its
 * folder with the work tables first, writes the days it needs, then runs the job with a given
 * "today" and scripted dialogs. Reports are compared byte for byte, control characters and column
 * widths included. A few cases call the formatting and line-filtering functions directly.
 */
#include "listings/totals_job.h"
#include "listings/totals_report.h"
#include "platform/localtable/table.h"
#include "platform/text/cp949.h"
#include "printpipe/day_capture.h"

#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::listings;

namespace {

// Handed to the job as its current date, so the refusal of today's date does not depend on the day
// the tests run.
const QDate kToday(2024, 3, 10);

// Korean text in the source is UTF-8 and has to be converted before it can be compared with the
// report's CP949 bytes.
QByteArray k(const char* utf8) {
    return toCp949(QString::fromUtf8(utf8));
}
// Pads on the left with blanks but does not cut: a text wider than its column would push every
// later column of the line to the right.
QByteArray r(const char* text, int width) {
    return QByteArray(text).rightJustified(width);
}

// A batch line in the panel's columns: readings MOG1 1.5, MOG2 2.0, MOS1 5.0, MOS2 4.5 and
// G1 1250, G2 500, S1 1100, S2 300, C1 330, C2 35, C3 10.5, W1 170, W2 30, AD1 2.00, AD2 0.50.
QByteArray batchLine(const char* time, const char* bno, const char* sno, const char* type, const char* cno,
                     const char* m3) {
    // Fields are told apart by column alone: the code is right-justified directly against the
    // type, so code 1 and type 25-24-150 read "    125-24-150" with no blank between them. Any
    // change of a width here moves all the fields after it.
    QByteArray line = " 1 03.05" + r(time, 6) + r(bno, 5) + r(sno, 5) + QByteArray(type).leftJustified(12) +
                      r(cno, 5) + r(m3, 5);
    // Nine readings of five columns each; the listing of one mix prints the first four, and prints
    // 2.0 and 5.0 as 2 and 5.
    for (const char* reading : {"1.5", "2.0", "5.0", "4.5", "0.0", "3.0", "4.0", "10.0", "8.0"})
        line += r(reading, 5);
    for (const char* amount : {"1250", "500", "1100", "300", "330", "35", "10.5", "170"})
        line += r(amount, 5);
    // The widths change here: one extra blank, five columns for W2, then three fields of six. The
    // line comes to 155 characters before its line end, well below the 255 at which the job cuts a
    // line.
    line += ' ' + r("30", 5) + r("2.00", 6) + r("0.50", 6) + r("0.00", 6);
    return line + "\r\n";
}

// A temporary folder holding the job's work tables and the captured days, deleted with its
// contents when the object goes out of scope. The tables are created up front because the job
// refuses to run when one it needs is missing.
class CaptureFolder {
public:
    CaptureFolder() { createTotalsWorkTables(m_dir.path()); }
    QString path() const { return m_dir.path(); }
    // Writing the same day again replaces its file. The file is closed on return, so the job finds
    // all the bytes on disk.
    void write(const QDate& day, const QByteArray& text) const {
        QFile file(QDir(m_dir.path()).filePath(printpipe::dayCaptureFileName(day)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Gives "(none)" when the report cannot be opened, which keeps a missing report distinct from
    // an empty one in a failed comparison.
    QByteArray report() const {
        QFile file(QDir(m_dir.path()).filePath(kTotalsReport));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

private:
    QTemporaryDir m_dir;
};

// HW1 has a decimal on purpose: two days give 150.4 + 150.4 = 300.8, printed as 301, whereas
// rounding each day first would give 300.
printpipe::DayTotals dayTotals(double m3) {
    printpipe::DayTotals t;
    t.tm3 = m3, t.hg1 = 1000, t.hg2 = 500, t.hs1 = 800, t.hs2 = 200, t.hc1 = 300, t.hc2 = 40, t.hc3 = 12.5;
    t.hw1 = 150.4, t.hw2 = 30, t.ha1 = 2.5, t.ha2 = 1.25;
    return t;
}

} // namespace

// Each job test builds its own folder and dialogs, so no test depends on the files or messages of
// another.
class TotalsTest : public QObject {
    Q_OBJECT

private slots:
    // The m³ total the screen and the command line show: whole, two decimals, no blanks.
    void totalText() {
        // 0.005 checks rounding to the second decimal, and 272396.00 that a total of nine
        // characters comes out uncut.
        for (const auto& [m3, text] : {std::pair{0.0, "0.00"},
                                       {118.5, "118.50"},
                                       {12345.67, "12345.67"},
                                       {272396.0, "272396.00"},
                                       {0.005, "0.01"}})
            QCOMPARE(totalM3Text(m3), QString::fromLatin1(text));
    }

    // Two days' "DATE TOTAL" pairs as the pipeline writes them, a pair whose second line
    // opens the next day's file, and batch lines that option 1 leaves alone.
    void totalsByDate() {
        CaptureFolder folder;
        const QDate d1(2024, 3, 4), d2(2024, 3, 5), d3(2024, 3, 6);
        folder.write(d1, batchLine("8:15", "1", "1", "25-24-150", "12", "6.00") +
                             printpipe::dayTotalCaptureLines(d1, dayTotals(6.25)));
        const QByteArray pair = printpipe::dayTotalCaptureLines(d2, dayTotals(10));
        // Splits the pair just after its first line feed, so the second day's file ends in the
        // middle of a pair and the third day's file begins with the rest.
        const qsizetype firstEnd = pair.indexOf('\n') + 1;
        folder.write(d2, pair.left(firstEnd));
        folder.write(d3, pair.mid(firstEnd) + batchLine("9:00", "2", "1", "25-24-150", "12", "6.00"));
        test::ScriptedDialogs dialogs;
        const auto result = runTotalsJob({TotalsOption::ByDate, d1, d3, {}}, folder.path(), kToday, dialogs);
        QVERIFY2(result, qPrintable(dialogs.texts().join(u'\n')));
        // 6.25 + 10 from the two pairs. Counting the two batch lines of 6.00 as well would give
        // 28.25.
        QCOMPARE(result->m3, 16.25);
        const QByteArray expected =
            "\r\r" + k("    기 간 : 2024.03.04 ~ 2024.03.06 ( DATE TOTAL 집계 ) ") + "\r\r" +
            "        M3         G1         G2         S1         S2         C1        C2        C3"
            "         W1        W2       AD1       AD2\r\r" +
            "       16.25       2000       1000       1600        400        600         80"
            "       25.0       301        60      5.00      2.50\n\f";
        QCOMPARE(folder.report(), expected);
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Codes 1 and 12 are summed apart, in the text order of the code.
    void totalsByMix() {
        CaptureFolder folder;
        const QDate d1(2024, 3, 4);
        folder.write(
            d1, "Print date 2024.03.04 10:00\n" + batchLine("8:15", "1", "12", k("25-24-150"), "12", "2.00") +
                    batchLine("8:20", "2", "1", "25-21-120", "7", "6.25") +
                    batchLine("8:25", "3", "12", "25-24-150", "12", "1.50") + "S.TOTAL       3.50\n");
        test::ScriptedDialogs dialogs;
        const auto result = runTotalsJob({TotalsOption::ByMix, d1, d1, {}}, folder.path(), kToday, dialogs);
        QVERIFY(result);
        // 6.25 for code 1 plus 2.00 + 1.50 for code 12. The S.TOTAL line repeats 3.50 and must not
        // be added again.
        QCOMPARE(result->m3, 9.75);
        const QByteArray row =
            "      1250        500       1100        300        330         35       10.5     170.0"
            "      30.0      2.00      0.50";
        const QByteArray twice =
            "      2500       1000       2200        600        660         70       21.0     340.0"
            "      60.0      4.00      1.00";
        const QByteArray expected =
            "\r\r" + k("    기 간 : 2024.03.04 ~ 2024.03.04 ( 규격별 집계자료 )") + "\r\r" +
            " SNO     TYPE          M3         G1         G2         S1         S2         C1        C2      "
            "  C3"
            "         W1        W2       AD1       AD2\r\r" +
            "   1  25-21-120      6.25 " + row + "\n\r" + "  12  25-24-150      3.50 " + twice + "\n\r\f";
        QCOMPARE(folder.report(), expected);
        // The work table still holds the sums after the run: one record per code, not one per
        // batch line.
        localtable::Table mixes(QDir(folder.path()).filePath(kMixTotalTable));
        QCOMPARE(mixes.recordCount(), 2);
    }

    // The batches of one code with their sum; M3 6.25 → 6.3, 6.5, 6; a blank code keeps
    // the lines whose code reads as 0.
    void listingOfOneMix() {
        CaptureFolder folder;
        const QDate d1(2024, 3, 4);
        folder.write(d1, batchLine("8:15", "1", "1", "25-24-150", "12", "6.25") +
                             batchLine("8:20", "2", "12", "25-24-150", "12", "2.00") +
                             batchLine("8:25", "3", "1", "25-24-150", "", "6.5") +
                             batchLine("8:30", "4", "1", "25-24-150", "7", "6"));
        test::ScriptedDialogs dialogs;
        const auto result = runTotalsJob({TotalsOption::MixListing, d1, d1, QStringLiteral("1   ")},
                                         folder.path(), kToday, dialogs);
        QVERIFY(result);
        // Summed from the values as captured, 6.25 + 6.5 + 6; adding the printed figures 6.3, 6.5
        // and 6 would give 18.8. The batch of code 12 stays out although its code also begins with
        // 1.
        QCOMPARE(result->m3, 18.75);
        const QByteArray amounts =
            "   1250    500   1100    300    330     35   10.5    170     30   2.00   0.50"
            "    1.5      2      5   4.5\n";
        const QByteArray expected =
            k("TIME   B.NO  C.NO  S.NO               ㎥  골재1  골재2  모래1  모래2  시멘1  시멘2  시멘3    "
              "물1    물2  "
              "약품1  약품2") +
            "\n\r" + "  8:15     1    12     1  25-24-150   6.3" + amounts +
            "  8:25     3           1  25-24-150   6.5" + amounts +
            "  8:30     4     7     1  25-24-150     6" + amounts + "\r\r" +
            "                        M3            G1            G2            S1            S2            C1"
            "            C2            C3            W1            W2           AD1           AD2\r\r" +
            "        TOTAL  :     18.75          3750          1500          3300           900           990"
            "           105          31.5         510.0          90.0          6.00          1.50\r\n\f";
        QCOMPARE(folder.report(), expected);

        // No line here has a code that reads as 0, so the job succeeds with nothing listed. The
        // second run uses the same work tables, and the 0 also shows that the 18.75 of the first
        // is not carried over.
        const auto blank = runTotalsJob({TotalsOption::MixListing, d1, d1, QStringLiteral("    ")},
                                        folder.path(), kToday, dialogs);
        QVERIFY(blank);
        QCOMPARE(blank->m3, 0.0);
    }

    void rangesAndRefusals() {
        CaptureFolder folder;
        folder.write(kToday, batchLine("8:15", "1", "1", "25-24-150", "12", "2.00"));
        folder.write(kToday.addDays(-1), batchLine("8:15", "1", "1", "25-24-150", "12", "3.00"));
        test::ScriptedDialogs dialogs;
        // End before start: no file read, sums of 0.
        auto result = runTotalsJob({TotalsOption::ByMix, kToday.addDays(-1), kToday.addDays(-2), {}},
                                   folder.path(), kToday, dialogs);
        QVERIFY(result);
        // Yesterday's file exists and holds 3.00, so a job that read the start day regardless
        // would not return 0.
        QCOMPARE(result->m3, 0.0);
        // Today at either end is refused, nothing is written.
        QFile::remove(QDir(folder.path()).filePath(kTotalsReport));
        // The messages are cleared in each round because the whole list is compared: exactly one
        // message, with its text, title and icon.
        for (const auto& [from, to] : {std::pair{kToday, kToday}, {kToday.addDays(-3), kToday}}) {
            dialogs.clear();
            QVERIFY(!runTotalsJob({TotalsOption::ByMix, from, to, {}}, folder.path(), kToday, dialogs));
            QCOMPARE(dialogs.shown(), (QList<test::Shown>{{"금일 작업은 안됨니다. !!!\n(지난일자만 가능함)",
                                                           "작업일자 확인", Icon::Stop}}));
        }
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(kTotalsReport)));
        // Yesterday to tomorrow is taken, today's file read.
        dialogs.clear();
        result = runTotalsJob({TotalsOption::ByMix, kToday.addDays(-1), kToday.addDays(1), {}}, folder.path(),
                              kToday, dialogs);
        QVERIFY(result);
        // 3.00 of yesterday plus 2.00 of today. Tomorrow has no file, and a day without one adds
        // nothing instead of stopping the job.
        QCOMPARE(result->m3, 5.0);
    }

    // A line of more than 255 characters is cut and told once for its file; a last line
    // without a line feed is not used.
    void longLinesAndEndOfFile() {
        bool mark = false, tooLong = false;
        const QByteArray lines =
            keptLines(batchLine("8:15", "1", "1", "T", "1", "2") + ":" + QByteArray(600, 'x') + "\n" +
                          batchLine("8:20", "2", "1", "T", "1", "2").chopped(2),
                      TotalsOption::ByMix, mark, tooLong);
        QVERIFY(tooLong);
        // The first batch line and the cut one, which came in with a bare line feed and leaves
        // with "\r\n". The third line lost its line end to chopped(2) and is dropped.
        QCOMPARE(lines.count("\r\n"), 2);
        // 163 characters are kept of the 601; the one more is the "\r" that splitting at "\n"
        // leaves behind.
        QCOMPARE(lines.split('\n')[1].size(), 163 + 1);

        CaptureFolder folder;
        const QDate d1(2024, 3, 4);
        folder.write(d1, QByteArray(300, 'x') + ":\n" + QByteArray(300, 'y') + ":\n");
        test::ScriptedDialogs dialogs;
        QVERIFY(runTotalsJob({TotalsOption::ByMix, d1, d1, {}}, folder.path(), kToday, dialogs));
        // Two overlong lines in one file give a single message naming that file, and the job still
        // returns a result.
        QCOMPARE(dialogs.texts(), QStringList{"한줄 단위 확인 에라 ....\nda240304.dat"});
    }

    // The job stops with one message naming the table, before any report is written.
    void missingWorkTable() {
        CaptureFolder folder;
        QFile::remove(QDir(folder.path()).filePath(kMixTotalTable));
        test::ScriptedDialogs dialogs;
        QVERIFY(!runTotalsJob({TotalsOption::ByMix, QDate(2024, 3, 1), QDate(2024, 3, 2), {}}, folder.path(),
                              kToday, dialogs));
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.shown().front().text.contains(kMixTotalTable));
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(kTotalsReport)));
    }

    // A file the job cannot write is named in the message, not the work table it holds.
    void unwritableFileIsNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("TOTAL.TXT") << kTotalText;
        QTest::newRow("RETOT.TXT") << kTotalsReport;
    }
    void unwritableFileIsNamed() {
        QFETCH(QString, file);
        CaptureFolder folder;
        const QDate d1(2024, 3, 4);
        folder.write(d1, batchLine("8:15", "1", "1", "25-24-150", "12", "6.00"));
        // An immutable file stays what it is even for root, who runs the tests in CI.
        const QString path = QDir(folder.path()).filePath(file);
        // The file has to exist before chattr can mark it immutable.
        QFile placed(path);
        QVERIFY(placed.open(QIODevice::WriteOnly));
        placed.close();
        // Skips the test where the flag cannot be set, for lack of rights or of support in the
        // file system, since the file would then stay writable.
        if (QProcess::execute("chattr", {"+i", path}) != 0) QSKIP("chattr +i is not allowed here");
        test::ScriptedDialogs dialogs;
        // The outcome is stored, not checked at once: a failing QVERIFY leaves the function, and
        // the flag would stay set on a file the temporary folder then could not delete.
        const bool ran =
            runTotalsJob({TotalsOption::ByMix, d1, d1, {}}, folder.path(), kToday, dialogs).has_value();
        QProcess::execute("chattr", {"-i", path});
        QVERIFY(!ran);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY2(dialogs.shown().front().text.contains(file), qPrintable(dialogs.shown().front().text));
        QVERIFY(!dialogs.shown().front().text.contains(kBatchTotalTable));
    }

    // The width counts CP949 bytes, two for a Korean character. The last case has 4 + 8 = 12
    // bytes, so the last nine begin with the second half of a character; a blank in its place
    // keeps the result at nine.
    void typeColumns() {
        QCOMPARE(lastColumns(QStringLiteral("25-24-150"), 9), QByteArray("25-24-150"));
        QCOMPARE(lastColumns(QStringLiteral("  25-24"), 9), QByteArray("  25-24"));
        QCOMPARE(lastColumns(QStringLiteral("X25-24-150"), 9), QByteArray("25-24-150"));
        // A Korean character that would be cut in half is left out for a blank.
        QCOMPARE(lastColumns(QString::fromUtf8("보통25-24-15"), 9), QByteArray(" 25-24-15"));
    }
};

// Runs without a GUI application, as the job's messages go to the scripted dialogs and no window
// is opened.
QTEST_GUILESS_MAIN(TotalsTest)
#include "tst_totals.moc"
