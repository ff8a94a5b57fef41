/*
 * Drives the basic data editors as a user would and checks that a save leaves one change log entry
 * per value that changed, with table, row key, column, old text and new text. A case builds a
 * plant on the backend its data row names, queues the answer to the editor's question before
 * pressing the button, and compares logged() with the expected list. Dropping the log table before
 * a save shows the other half of the rule: when the entries cannot be written, the change to the
 * data is undone as well.
 */
#include "basedata/mix_design_editor.h"
#include "basedata/super_screen_frame.h"
#include "basedata/time_band_editor.h"
#include "basedata/tolerance_editor.h"
#include "platform/db/statement.h"
#include "shell/change_log.h"
#include "shell/plant_tables.h"
#include "support/basic_data_plant.h"

#include <QTest>

using namespace tovrel;
using basedata::MixDesignEditor;
using basedata::TimeBandEditor;
using basedata::ToleranceEditor;

namespace {

// The start of the row keys in the log; the cases append what singles out the row, such as ",
// msx=001, code=12".
const QString kPlant = QStringLiteral("법인코드=159, 공장코드=001");

// Leaves out time, station and user, so that a case can compare whole lists of changes; the order
// of the log is kept.
QList<ValueChange> logged(const test::BasicDataPlant& plant) {
    QList<ValueChange> changes;
    for (const ChangeLogEntry& entry : plant.log())
        changes << entry.change;
    return changes;
}

// A design of code 12 under mix number 1: G1 900, S1 700, C1 300, W1 165.5, A1 2.5.
void typeDesign(MixDesignEditor& editor, const QString& water, const QString& admixture) {
    // Zeros first, so that nothing typed for an earlier design is left in a box; these zeros are
    // also what an add logs for the columns not named below.
    for (int column = 0; column < MixDesignEditor::ColumnCount; ++column)
        editor.setEntry(column, "0");
    editor.setEntry(MixDesignEditor::Code, "12");
    editor.setEntry(MixDesignEditor::G1, "900");
    editor.setEntry(MixDesignEditor::S1, "700");
    editor.setEntry(MixDesignEditor::C1, "300");
    editor.setEntry(MixDesignEditor::W1, water);
    editor.setEntry(MixDesignEditor::A1, admixture);
}

// The log's table dropped: the next save's change runs, then its entries cannot be written.
void breakTheLog(const test::BasicDataPlant& plant) {
    // Nothing makes the table again, so the cases break the log only after their last look at it.
    plant.run("DROP TABLE change_log");
}

} // namespace

class TestBasicDataLog : public QObject {
    Q_OBJECT

private slots:
    // A design's add, change and delete: one entry per value that changed, with the time of
    // the clock, the station and the user; a change that fails once the update has run
    // leaves neither the change nor an entry.
    void mixDesigns_data() { test::addBackendRows(); }
    void mixDesigns() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        MixDesignEditor editor(plant.context());
        editor.reload();
        typeDesign(editor, "165.5", "2.5");
        plant.dialogs.answer(true);
        editor.add();
        const QString key = kPlant + ", msx=001, code=12";
        // An add logs 22 values, zeros included, with an empty old value; the company, plant, mix
        // number and code appear only in the key.
        QCOMPARE(
            logged(plant),
            (QList<ValueChange>{{"mdesign", key, "gmax", "", "0"},      {"mdesign", key, "hcgd", "", "0"},
                                {"mdesign", key, "slmp", "", "0"},      {"mdesign", key, "g25", "", "900"},
                                {"mdesign", key, "g40", "", "0"},       {"mdesign", key, "g13", "", "0"},
                                {"mdesign", key, "sand", "", "700"},    {"mdesign", key, "sand2", "", "0"},
                                {"mdesign", key, "cement", "", "300"},  {"mdesign", key, "cement2", "", "0"},
                                {"mdesign", key, "cement3", "", "0"},   {"mdesign", key, "cement4", "", "0"},
                                {"mdesign", key, "water", "", "165.5"}, {"mdesign", key, "water2", "", "0"},
                                {"mdesign", key, "adm", "", "2.5"},     {"mdesign", key, "adm1", "", "0"},
                                {"mdesign", key, "adm2", "", "0"},      {"mdesign", key, "adm3", "", "0"},
                                {"mdesign", key, "adm4", "", "0"},      {"mdesign", key, "adm5", "", "0"},
                                {"mdesign", key, "adm6", "", "0"},      {"mdesign", key, "gol1", "", "0"}}));
        const ChangeLogEntry first = plant.log().front();
        QCOMPARE(first.at, QDateTime(QDate(2024, 3, 5), QTime(9, 30, 0)));
        QCOMPARE(first.station, QStringLiteral("QC @ test"));
        QCOMPARE(first.user, QStringLiteral("tester"));

        // Emptied so that the next comparison sees the entries of the next button alone.
        plant.run("DELETE FROM change_log");
        typeDesign(editor, "170", "2.85");
        plant.dialogs.answer(true);
        editor.change();
        // The whole design was typed again, but only water (165.5 to 170) and adm (2.5 to 2.85)
        // differ from the stored row, so the other 20 values get no entry.
        QCOMPARE(logged(plant), (QList<ValueChange>{{"mdesign", key, "water", "165.5", "170"},
                                                    {"mdesign", key, "adm", "2.5", "2.85"}}));

        plant.run("DELETE FROM change_log");
        plant.dialogs.answer(true);
        editor.remove();
        const QList<ValueChange> removed = logged(plant);
        QCOMPARE(removed.size(), 22);
        // A delete mirrors the add: the same 22 columns in the same order, water at index 12, now
        // with the last stored value as old and an empty new one.
        QCOMPARE(removed[12], (ValueChange{"mdesign", key, "water", "170", ""}));

        // Added again, then a change whose entries cannot be written: the design stays.
        typeDesign(editor, "165.5", "2.5");
        plant.dialogs.answer(true);
        editor.add();
        breakTheLog(plant);
        plant.dialogs.clear();
        typeDesign(editor, "180", "2.5");
        plant.dialogs.answer(true);
        editor.change();
        QCOMPARE(plant.dialogs.shown().back().text, QStringLiteral("수정 실패!"));
        // Still 165.5 and not the 180 typed: the update had run and was rolled back with its
        // failed entries.
        QCOMPARE(readMixSet(plant.qc(), plant.state, 1).front().water, 165.5);
    }

    // The tolerance and increment buttons log the cells they changed, under rand1 or rand2.
    void tolerances_data() { test::addBackendRows(); }
    void tolerances() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        // Chooses the unit whose table is edited; with 2 the entries below name rand2.
        plant.state.v_bp = 2;
        ToleranceEditor editor(plant.context());
        editor.reload();
        const RandRow before = *readRand(plant.qc(), plant.state, 2);
        QVERIFY(editor.setCell(ToleranceEditor::Grid::Tolerances, 0, "2.5"));
        QVERIFY(editor.setCell(ToleranceEditor::Grid::Tolerances, 18, "45"));
        // This edit stays pending through updateTolerances() and is what updateIncrements() tries
        // to save further down.
        QVERIFY(editor.setCell(ToleranceEditor::Grid::Increments, 13, "0.05")); // not this button's
        plant.dialogs.answer(true);
        editor.updateTolerances();
        // Grid column 0 is g1 and column 18 is kan.
        QCOMPARE(logged(plant), (QList<ValueChange>{{"rand2", kPlant, "g1", "3", "2.5"},
                                                    {"rand2", kPlant, "kan", "60", "45"}}));

        breakTheLog(plant);
        plant.dialogs.clear();
        plant.dialogs.answer(true);
        editor.updateIncrements();
        QCOMPARE(plant.dialogs.shown().back().title, QStringLiteral("Error def."));
        // The 0.05 did not reach the row, because its log entry had no table to go to.
        QCOMPARE(readRand(plant.qc(), plant.state, 2)->increments, before.increments);
    }

    // A band's save and the copy between units log each band value they changed, by row.
    void timeBands_data() { test::addBackendRows(); }
    void timeBands() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        TimeBandEditor editor(plant.context());
        editor.reload();
        editor.selectRow(0);
        // The log names a band by this value and not by its place in the list, so it is read for
        // the expected key.
        const int identity = editor.rows()[0].identity_column;
        editor.setEntry(TimeBandEditor::Sms1, "4.5");
        editor.setEntry(TimeBandEditor::Hoy1, "1.5");
        plant.dialogs.answer(true);
        QVERIFY(editor.save());
        const QString key = kPlant + ", identity_column=" + QString::number(identity);
        QCOMPARE(logged(plant),
                 (QList<ValueChange>{{"pp1", key, "sms1", "0", "4.5"}, {"pp1", key, "hoy1", "0", "1.5"}}));

        plant.run("DELETE FROM change_log");
        plant.dialogs.answer(true);
        editor.copy(1, 2);
        const QList<ValueChange> copied = logged(plant);
        // Only the two values saved above differed between the units, so the copy logs just those,
        // now under pp2.
        QCOMPARE(copied.size(), 2);
        QCOMPARE(copied[0].table, QStringLiteral("pp2"));
        QCOMPARE(copied[0].column, QStringLiteral("sms1"));
        QCOMPARE(copied[1].newValue, QStringLiteral("1.5"));
    }

    // The mix-number box logs sx of pp1.
    void mixNumber_data() { test::addBackendRows(); }
    void mixNumber() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        basedata::SuperScreenFrame frame(plant.context());
        frame.open(QDate(2024, 3, 5));
        frame.chooseMixNumber(3);
        // The key says row=first instead of an identity_column: the mix number is kept on the
        // first row of pp1.
        QCOMPARE(logged(plant), (QList<ValueChange>{{"pp1", kPlant + ", row=first", "sx", "1", "3"}}));
        QCOMPARE(frame.mixNumber(), 3);
    }
};

QTEST_MAIN(TestBasicDataLog)
#include "tst_basic_data_log.moc"
