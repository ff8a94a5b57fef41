/*
 * Checks the time band editor against real database rows, with a plant object that supplies the
 * tables, the unit state and scripted dialog answers. A typical test sets up bands, calls reload
 * and selectRow, types into the entry boxes, queues an answer and then saves or copies. Results
 * are read back through storedBands, so a test sees what reached the table and not just what the
 * editor holds. The editor follows plant.state.v_bp, which decides whether reload shows unit 1 or
 * unit 2. An answer has to be queued before the call that asks the question.
 */
#include "basedata/time_band_editor.h"
#include "platform/db/statement.h"
#include "support/basic_data_plant.h"

#include <QTest>

using namespace tovrel;
using basedata::TimeBandEditor;
using test::Shown;

namespace {

// Title shared by the save and the copy confirmation, compared literally with the recorded
// dialogs.
const QString kTitle = QStringLiteral("종료 확인");

// Every band row of a unit as written, its time and a few band columns, plus sx, which the
// editor never writes.
QList<QVariantList> storedBands(const test::BasicDataPlant& plant, int unit) {
    QList<QVariantList> rows;
    // Runs a fresh query on each call. The inner index in the tests follows this order: 0 is time,
    // 1 is smg1, 2 is ejs3g3, 3 is hoy1.
    for (const TimeBandRow& row : readTimeBands(plant.qc(), plant.state, unit))
        rows << QVariantList{row.time, row.smg1, row.ejs3g3, row.hoy1};
    return rows;
}

// Gives row `position` of a unit's bands distinct values: smg1 = base, ejs3g3 = base + 1,
// hoy1 = base + 2, and the untouched smg4 = 50.
void fillBand(test::BasicDataPlant& plant, int unit, int identity, double base) {
    // A table name cannot be bound to a placeholder, so it is quoted for the dialect and put into
    // the text, while the values go through the ? marks.
    const QString table = db::quoteIdentifier(plant.qc().dialect, unit == 1 ? "pp1" : "pp2");
    plant.run(
        QStringLiteral("UPDATE %1 SET smg1 = ?, ejs3g3 = ?, hoy1 = ?, smg4 = 50 WHERE identity_column = ?")
            .arg(table),
        {base, base + 1, base + 2, identity});
}

} // namespace

class TestTimeBandEditor : public QObject {
    Q_OBJECT

private slots:
    void saveWritesTheSelectedRow_data() { test::addBackendRows(); }
    // Declines a save first and then confirms it, to show that a refusal writes nothing and that
    // the confirmed save reaches just the selected row.
    void saveWritesTheSelectedRow() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        // Three rows leave a neighbour on each side of position 1, so a write to the wrong row
        // would show up.
        plant.setBands(1, {"0000", "0600", "0900"});
        TimeBandEditor editor(plant.context());
        editor.reload();
        QCOMPARE(editor.rows().size(), 3u);

        // Positions count from zero, and selecting loads the row's stored values into the boxes,
        // as the next two checks confirm.
        editor.selectRow(1);
        QCOMPARE(editor.entry(TimeBandEditor::Time), QStringLiteral("0600"));
        QCOMPARE(editor.entry(TimeBandEditor::Smg1), QStringLiteral("0"));
        editor.setEntry(TimeBandEditor::Time, "0630");
        editor.setEntry(TimeBandEditor::Smg1, "3.25");
        editor.setEntry(TimeBandEditor::Ejs3g3, "12.5");
        editor.setEntry(TimeBandEditor::Hoy1, "1.5");

        // After a declined save the typed entries stay in the boxes. The second save below writes
        // 3.25, 12.5 and 1.5 without typing them again.
        plant.dialogs.answer(false);
        editor.save();
        QCOMPARE(storedBands(plant, 1)[1], (QVariantList{"0600", 0.0, 0.0, 0.0}));

        // Drops the declined question from the record, so the comparison below sees the second
        // question alone.
        plant.dialogs.clear();
        plant.dialogs.answer(true);
        editor.save();
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{" 데이타를 저장하시겠습니까?", kTitle, Icon::Question, true}}));
        QCOMPARE(storedBands(plant, 1),
                 (QList<QVariantList>{
                     {"0000", 0.0, 0.0, 0.0}, {"0630", 3.25, 12.5, 1.5}, {"0900", 0.0, 0.0, 0.0}}));
        // The save also brings the editor's own rows up to date and keeps the selection, so the
        // user can go on with the same row.
        QCOMPARE(editor.rows()[1].time, QStringLiteral("0630"));
        QCOMPARE(editor.selectedPosition(), 1);
        QVERIFY(storedBands(plant, 2).size() == 2); // unit 2 untouched
        QCOMPARE(storedBands(plant, 2)[0][0], QVariant("0000"));
    }

    // pp1 and pp2 number their rows independently: after the unit changes, the remembered
    // row is no longer selected, so the boxes never land in the other unit's row.
    void unitChangeDropsTheSelection_data() { test::addBackendRows(); }
    void unitChangeDropsTheSelection() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        TimeBandEditor editor(plant.context());
        editor.reload();
        editor.selectRow(0);
        // The context was handed out before this change, yet the next reload reads unit 2, so the
        // editor looks at the live state and not at a copy of it.
        plant.state.v_bp = 2;
        editor.reload();
        QCOMPARE(editor.selectedRow(), std::nullopt);
        // Typing without a selection is accepted; it is save that refuses. No answer is queued
        // because the refusal comes before any question.
        editor.setEntry(TimeBandEditor::Smg1, "9.99");
        plant.dialogs.clear();
        editor.save();
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{"저장할 시간대 행을 먼저 선택하십시오.", "입력 확인", Icon::Exclamation}}));
        // Both tables are checked, since a remembered position 0 would be valid in either of them.
        QCOMPARE(storedBands(plant, 1)[0][1], QVariant(0.0));
        QCOMPARE(storedBands(plant, 2)[0][1], QVariant(0.0));

        // Selecting reloads the boxes from the row, so the value has to be typed after this call
        // and not before it.
        editor.selectRow(0);
        editor.setEntry(TimeBandEditor::Smg1, "9.99");
        plant.dialogs.answer(true);
        editor.save();
        QCOMPARE(storedBands(plant, 2)[0][1], QVariant(9.99));
        QCOMPARE(storedBands(plant, 1)[0][1], QVariant(0.0));
    }

    void badEntriesAreRefused_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString time = "이후: 시각을 HHMM 형식(0000 ~ 2359, 2400)으로 입력하십시오.";
        // The time rows probe one limit each: 2500 has no such hour, 0860 has no such minute, and
        // 2430 fails because 2400 is the one time accepted from hour 24.
        QTest::newRow("hour 25") << int(TimeBandEditor::Time) << "2500" << time;
        QTest::newRow("minute 60") << int(TimeBandEditor::Time) << "0860" << time;
        QTest::newRow("after 2400") << int(TimeBandEditor::Time) << "2430" << time;
        QTest::newRow("five digits") << int(TimeBandEditor::Time) << "08000" << time;
        QTest::newRow("colon") << int(TimeBandEditor::Time) << "8:00" << time;
        QTest::newRow("blank") << int(TimeBandEditor::Time) << " " << time;
        // A format of 99.99 leaves two digits before the point, so 100 is refused. In the 99.9
        // column below, 1.25 is refused for its second decimal and not rounded.
        QTest::newRow("sand moisture too wide") << int(TimeBandEditor::Sms1) << "100"
                                                << "모래 S1: 숫자를 99.99 형식에 맞게 입력하십시오.";
        QTest::newRow("moisture too wide") << int(TimeBandEditor::Smg2) << "100"
                                           << "골재 G2: 숫자를 99.99 형식에 맞게 입력하십시오.";
        QTest::newRow("sludge two decimals") << int(TimeBandEditor::Hoy1) << "1.25"
                                             << "슬러지 SL: 숫자를 99.9 형식에 맞게 입력하십시오.";
        QTest::newRow("negative share") << int(TimeBandEditor::Ejg1s1) << "-1"
                                        << "G1속 S1: 숫자를 99.99 형식에 맞게 입력하십시오.";
    }
    // The entry is checked in save, ahead of the confirmation, so the single expected dialog is
    // the message itself, and it names the column at fault.
    void badEntriesAreRefused() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        TimeBandEditor editor(plant.context());
        editor.reload();
        editor.selectRow(0);
        editor.setEntry(column, typed);
        editor.save();
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{{message, "입력 확인", Icon::Exclamation}}));
        QCOMPARE(storedBands(plant, 1)[0], (QVariantList{"0000", 0.0, 0.0, 0.0}));
    }

    // Leading zeros may be left out, as in 800 for 0800, and surrounding blanks are ignored. A
    // lone blank is refused in the test above.
    void bandTimes_data() {
        QTest::addColumn<QString>("typed");
        for (const char* time : {"0", "800", "0800", "2359", "2400", " 0600 "})
            QTest::newRow(time) << time;
    }
    void bandTimes() {
        QFETCH(QString, typed);
        QVERIFY(basedata::isBandTime(typed));
    }

    // Five rows onto three: paired by position, not by time; only the band columns move;
    // the grid shows the rows of before until it is reloaded.
    void copyPairsRowsByPosition_data() { test::addBackendRows(); }
    void copyPairsRowsByPosition() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        plant.setBands(1, {"0000", "0500", "0700", "0900", "2400"});
        // The order is deliberately not by time. Pairing by time would match 0900 with the fourth
        // source row, whereas pairing by position gives it the first one, 0000.
        plant.setBands(2, {"0900", "0000", "2400"});
        plant.setMixNumber(2, 3);
        const std::vector<TimeBandRow> source = readTimeBands(plant.qc(), plant.state, 1);
        // The base grows by ten per row, so the rows get 10, 11, 12, then 20, 21, 22, up to 50,
        // 51, 52, and a wrong pairing cannot go unnoticed.
        for (std::size_t i = 0; i < source.size(); ++i)
            fillBand(plant, 1, source[i].identity_column, 10.0 * static_cast<double>(i + 1));
        const QList<QVariantList> sourceBands = storedBands(plant, 1);

        plant.state.v_bp = 2;
        TimeBandEditor editor(plant.context());
        editor.reload();
        const std::vector<TimeBandRow> shown = editor.rows();

        // After a declined copy the first destination time is still 0900; a copy would have turned
        // it into 0000.
        plant.dialogs.answer(false);
        editor.copy(1, 2);
        QCOMPARE(storedBands(plant, 2)[0][0], QVariant("0900"));

        plant.dialogs.clear();
        plant.dialogs.answer(true);
        editor.copy(1, 2);
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{" 데이타를 복사하시겠습니까?", kTitle, Icon::Question, true},
                               {"데이타복사완료"}}));
        // The destination keeps its three rows and takes source rows 0 to 2, with smg1 at 10, 20
        // and 30. The last two source rows have no partner and are left out.
        QCOMPARE(storedBands(plant, 2), sourceBands.mid(0, 3));
        QCOMPARE(storedBands(plant, 1), sourceBands);
        const std::vector<TimeBandRow> destination = readTimeBands(plant.qc(), plant.state, 2);
        QCOMPARE(destination[0].smg4, 0.0); // not a band column of the editor
        QCOMPARE(readPpSettings(plant.qc(), plant.state, 2)->sx, QStringLiteral("3"));
        QVERIFY(editor.rows() == shown);
    }
};

QTEST_GUILESS_MAIN(TestTimeBandEditor)
#include "tst_time_band_editor.moc"
