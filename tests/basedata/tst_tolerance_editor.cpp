/*
 * Checks the editor for a unit's tolerance and increment grids, which share one rand row but are
 * saved by separate calls. Cells are typed with setCell, which checks the format at once, and
 * reach the database through updateTolerances or updateIncrements after a confirmation. The tests
 * compare rows read before and after each save, so a write to the wrong columns or the wrong unit
 * shows up. As the unit comes from plant.state.v_bp, it is set before reload.
 */
#include "basedata/tolerance_editor.h"
#include "support/basic_data_plant.h"

#include <QTest>

using namespace tovrel;
using basedata::ToleranceEditor;
using Grid = basedata::ToleranceEditor::Grid;
using test::Shown;

class TestToleranceEditor : public QObject {
    Q_OBJECT

private slots:
    // Each button writes its own grid's columns only, into the rand table of the unit.
    void updatesTouchOnlyTheirColumns_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("unit");
        // Crosses each backend with both units, giving rows named like "sqlite unit 1". The name
        // is needed to tell the failing combination apart.
        for (const QString& backend : test::backends())
            for (int unit : {1, 2})
                QTest::newRow(qPrintable(backend + " unit " + QString::number(unit))) << backend << unit;
    }
    void updatesTouchOnlyTheirColumns() {
        QFETCH(int, unit);
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        plant.state.v_bp = unit;
        // Swaps the unit numbers: 3 - 1 is 2 and 3 - 2 is 1.
        const int other = 3 - unit;
        // The result is dereferenced without a check, so the plant has to start with a rand row
        // for both units.
        const RandRow before = *readRand(plant.qc(), plant.state, unit);
        const RandRow otherBefore = *readRand(plant.qc(), plant.state, other);

        ToleranceEditor editor(plant.context());
        editor.reload();
        QVERIFY(editor.hasRow());
        QCOMPARE(editor.tolerances(), before.tolerances);
        // Cells are addressed by column position. The checks below tie tolerance columns 0 and 18
        // to g1 and kan, and increment columns 0, 13 and 18 to eg1, ead1 and bno.
        QVERIFY(editor.setCell(Grid::Tolerances, 0, "2.5"));
        QVERIFY(editor.setCell(Grid::Tolerances, 18, "45"));
        // Increments are typed before the tolerances are saved, so unsaved values are pending in
        // the other grid while updateTolerances runs. It must leave them out of the row.
        QVERIFY(editor.setCell(Grid::Increments, 0, "0.5"));
        QVERIFY(editor.setCell(Grid::Increments, 13, "0.05"));
        QVERIFY(editor.setCell(Grid::Increments, 18, "120"));

        plant.dialogs.answer(true);
        editor.updateTolerances();
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{" 오차율범위를 수정 하시겠습니까?", "종료 확인", Icon::Question, true},
                               {QString::number(unit) + "호기 오차범위를 저장했습니다.", "기초자료"}}));
        RandRow after = *readRand(plant.qc(), plant.state, unit);
        QCOMPARE(after.tolerances.g1, 2.5);
        QCOMPARE(after.tolerances.kan, 45);
        QCOMPARE(after.increments, before.increments);

        plant.dialogs.clear();
        // Declining writes nothing but keeps the typed increments, which the confirmed call
        // further down then stores as 0.5, 0.05 and 120.
        plant.dialogs.answer(false);
        editor.updateIncrements();
        QCOMPARE(readRand(plant.qc(), plant.state, unit)->increments, before.increments);

        plant.dialogs.clear();
        plant.dialogs.answer(true);
        QVERIFY(editor.setCell(Grid::Tolerances, 0, "3.0")); // typed, not written by this button
        editor.updateIncrements();
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{" 끝자리수를 수정 하시겠습니까?", "종료 확인", Icon::Question, true},
                               {QString::number(unit) + "호기 끝자리수를 저장했습니다.", "기초자료"}}));
        after = *readRand(plant.qc(), plant.state, unit);
        QCOMPARE(after.increments.eg1, 0.5);
        QCOMPARE(after.increments.ead1, 0.05);
        QCOMPARE(after.increments.bno, 120);
        // The tolerance cell holds 3.0 by now, while the row still has the 2.5 from the first
        // save.
        QCOMPARE(after.tolerances.g1, 2.5);
        // Compares the whole row of the other unit, so a stray write to any compared field in it
        // would fail here.
        QCOMPARE(*readRand(plant.qc(), plant.state, other), otherBefore);
    }

    // A unit without its rand row: nothing to update, and the user is told so, not asked.
    void unitWithoutItsRowSaysSo() {
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        // The row goes before reload, because reload is what settles the value of hasRow.
        plant.run("DELETE FROM rand2");
        plant.state.v_bp = 2;
        ToleranceEditor editor(plant.context());
        editor.reload();
        QVERIFY(!editor.hasRow());
        editor.updateTolerances();
        editor.updateIncrements();
        // No answer is queued, and the full list of texts shows that neither call got as far as a
        // question.
        QCOMPARE(plant.dialogs.texts(), (QStringList{"2호기 오차범위 자료가 없어 저장할 수 없습니다.",
                                                     "2호기 끝자리수 자료가 없어 저장할 수 없습니다."}));
    }

    // The limits depend on the column and not just on the grid. Tolerance column 0 takes 9.9 but
    // not 10, while column 18 takes 99 but no fraction. Among the increments, column 12 refuses
    // 0.05, column 17 takes 0.01 but not 0.001, and column 18 goes up to 999. Zero is a valid
    // increment, a negative one is not.
    void cellsKeepToTheirFormats_data() {
        QTest::addColumn<int>("grid");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        const int tolerances = int(Grid::Tolerances);
        const int increments = int(Grid::Increments);
        QTest::newRow("tolerance 9.9") << tolerances << 0 << "9.9" << true;
        QTest::newRow("tolerance 10") << tolerances << 0 << "10" << false;
        QTest::newRow("tolerance two decimals") << tolerances << 4 << "1.25" << false;
        QTest::newRow("kan 99") << tolerances << 18 << "99" << true;
        QTest::newRow("kan 100") << tolerances << 18 << "100" << false;
        QTest::newRow("kan fraction") << tolerances << 18 << "60.5" << false;
        QTest::newRow("increment zero") << increments << 3 << "0" << true;
        QTest::newRow("increment two decimals") << increments << 12 << "0.05" << false;
        QTest::newRow("admixture increment 9.99") << increments << 17 << "0.01" << true;
        QTest::newRow("admixture increment 0.001") << increments << 17 << "0.001" << false;
        QTest::newRow("bno 999") << increments << 18 << "999" << true;
        QTest::newRow("bno 1000") << increments << 18 << "1000" << false;
        QTest::newRow("negative") << increments << 0 << "-0.5" << false;
    }
    void cellsKeepToTheirFormats() {
        QFETCH(int, grid);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        ToleranceEditor editor(plant.context());
        editor.reload();
        // Remembers the text on display, to show later that a refused entry leaves the cell as it
        // was.
        const QString before = editor.displayText(Grid(grid), column);
        QCOMPARE(editor.setCell(Grid(grid), column, typed), taken);
        // An accepted cell is silent and a refused one raises exactly one message, straight from
        // setCell and before any update call.
        QCOMPARE(plant.dialogs.shown().size(), taken ? 0 : 1);
        if (!taken) {
            QCOMPARE(plant.dialogs.shown()[0].title, QStringLiteral("입력 확인"));
            QCOMPARE(editor.displayText(Grid(grid), column), before);
        }
    }
};

// Runs without a GUI application, which works because the dialogs are recorded by the plant and
// not opened as windows.
QTEST_GUILESS_MAIN(TestToleranceEditor)
#include "tst_tolerance_editor.moc"
