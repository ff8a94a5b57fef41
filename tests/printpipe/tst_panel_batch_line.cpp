/*
 * Checks how parsePanelBatchLine cuts one printed panel line into the fields of a batch. The colon
 * of the time is the anchor: it stands in column 12 of the sample line, and its distance from
 * there comes back as base and shifts the columns of the other fields. Each slot starts from its
 * own copy of samplePanelLine() and alters bytes in it, so the slots share no state and can run in
 * any order. Qt Test calls a slot ending in _data first, then runs its namesake once per row.
 */
#include "printpipe/panel_batch_line.h"

#include "panel_line_samples.h"
#include "platform/text/cp949.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;
using tovrel::test::samplePanelLine;

class PanelBatchLineTest : public QObject {
    Q_OBJECT

private slots:
    // The sample line, and the same line with its time colon one column further right
    // (a blank in front) and three columns further left (its date text cut short).
    void readsEveryFieldFromTheTimeColon_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("base");
        QTest::newRow("colon at 12") << samplePanelLine() << 0;
        QTest::newRow("colon at 13") << " " + samplePanelLine() << 1;
        // Dropping three bytes moves the colon from column 12 to 9, so base is 9 - 12 = -3, and
        // TYPE, from column 25 in the sample, is now read from column 22.
        QTest::newRow("colon at 9") << samplePanelLine().mid(3) << -3;
    }
    void readsEveryFieldFromTheTimeColon() {
        QFETCH(QByteArray, line);
        QFETCH(int, base);
        const auto parsed = parsePanelBatchLine(line);
        // QVERIFY leaves the slot when it fails, so an empty result is not dereferenced below.
        QVERIFY(parsed);
        QCOMPARE(parsed->base, base);
        QCOMPARE(parsed->time, "0815");
        QCOMPARE(parsed->timeText, "8:15");
        QCOMPARE(parsed->bno, "17");
        QCOMPARE(parsed->sno, 2524.0);
        // TYPE keeps its trailing blanks up to the full twelve columns, while B.NO and C.NO are
        // compared without padding.
        QCOMPARE(parsed->type, "25-24-150   ");
        QCOMPARE(parsed->cno, "1234");
        QCOMPARE(parsed->m3, 6.0);
        QCOMPARE(parsed->mog1, 1.0);
        QCOMPARE(parsed->mog2, 1.5);
        QCOMPARE(parsed->mos1, 5.0);
        QCOMPARE(parsed->mos2, 4.5);
        QCOMPARE(parsed->sl, 3.0);
        QCOMPARE(parsed->g1s1, 5.0);
        QCOMPARE(parsed->g2s2, 4.0);
        QCOMPARE(parsed->s1g1, 10.0);
        QCOMPARE(parsed->s2g2, 8.0);

        // The whole set of amounts is compared at the end, so a number that strays into a material
        // not assigned here fails the test too.
        MaterialAmounts weighed;
        weighed[PrintMaterial::G1] = 5850;
        weighed[PrintMaterial::S1] = 5262;
        weighed[PrintMaterial::S2] = 1204;
        weighed[PrintMaterial::C1] = 1980;
        weighed[PrintMaterial::C2] = 210;
        weighed[PrintMaterial::C3] = 65;
        weighed[PrintMaterial::W1] = 513; // not 5139: column 132 belongs to no field
        weighed[PrintMaterial::W2] = 204;
        weighed[PrintMaterial::AD1] = 11.88;
        weighed[PrintMaterial::AD3] = 2.40;
        QCOMPARE(parsed->weighed.values, weighed.values);
    }

    // Columns are the panel's print positions, i.e. code page 949 bytes: a Hangul syllable
    // fills two of the twelve TYPE columns, and the fields after TYPE stay where they are.
    void koreanTypeTakesTwoColumnsPerSyllable() {
        QByteArray line = samplePanelLine();
        line.replace(24, 12, toCp949(QStringLiteral("보통25-240  ")));
        // Two syllables of two bytes plus eight ASCII bytes make the twelve replaced. With any
        // other length the later fields would shift and the checks below would prove nothing.
        QCOMPARE(line.size(), samplePanelLine().size());

        const auto parsed = parsePanelBatchLine(line);
        QVERIFY(parsed);
        QCOMPARE(parsed->type, QStringLiteral("보통25-240  "));
        QCOMPARE(parsed->cno, "1234");
        QCOMPARE(parsed->m3, 6.0);
        QCOMPARE(parsed->weighed[PrintMaterial::AD3], 2.40);
    }

    void timeTakesATwoDigitHour_data() {
        QTest::addColumn<QByteArray>("timeField"); // columns 9–14
        QTest::addColumn<QString>("hhmm");
        QTest::addColumn<QString>("timeText");
        QTest::newRow("one-digit hour") << QByteArray("  8:15") << "0815"
                                        << "8:15";
        QTest::newRow("hour with its zero") << QByteArray(" 08:15") << "0815"
                                            << "08:15";
        QTest::newRow("two-digit hour") << QByteArray(" 13:05") << "1305"
                                        << "13:05";
        // The blank between hour and colon is dropped from the four-digit time but stays in
        // timeText, which loses only its outer blanks.
        QTest::newRow("hour digit left of its place") << QByteArray(" 8 :15") << "0815"
                                                      << "8 :15";
    }
    void timeTakesATwoDigitHour() {
        QFETCH(QByteArray, timeField);
        QFETCH(QString, hhmm);
        QFETCH(QString, timeText);
        QByteArray line = samplePanelLine();
        // Offset 8 is column 9. Six bytes replace six and each row has its colon fourth, so the
        // colon stays in column 12 and base stays 0.
        line.replace(8, 6, timeField);
        const auto parsed = parsePanelBatchLine(line);
        QVERIFY(parsed);
        QCOMPARE(parsed->time, hhmm);
        QCOMPARE(parsed->timeText, timeText);
    }

    // A line that ends early has blank fields past its end; the line end belongs to none.
    void shortLineLeavesTheRestBlank() {
        const QByteArray line = samplePanelLine().left(94) + "\n"; // ends inside G1: " 58"
        const auto parsed = parsePanelBatchLine(line);
        QVERIFY(parsed);
        QCOMPARE(parsed->s2g2, 8.0);
        QCOMPARE(parsed->weighed[PrintMaterial::G1], 58.0);
        QCOMPARE(parsed->weighed[PrintMaterial::W1], 0.0);
        QCOMPARE(parsed->weighed[PrintMaterial::AD3], 0.0);

        // The cut keeps the colon, so the line still parses: C.NO gives the two digits left of
        // 1234, without the line end that follows them.
        const auto cut = parsePanelBatchLine(samplePanelLine().left(39) + "\n"); // inside C.NO
        QVERIFY(cut);
        QCOMPARE(cut->cno, "12");
        QCOMPARE(cut->m3, 0.0);
    }

    void lineWithoutColonIsNoBatchLine() {
        // A total line carries a number but no time, so the result must be empty rather than a
        // batch of zeros.
        QVERIFY(!parsePanelBatchLine("   D.TOTAL      120.00\n"));
        QVERIFY(!parsePanelBatchLine(""));
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(PanelBatchLineTest)
#include "tst_panel_batch_line.moc"
