/*
 * Drives the mix design editor without a window: boxes are filled, add, change or remove is
 * called, and the outcome is compared in up to three places, namely the dialogs shown, the stored
 * mdesign rows and the editor's own rows. Answers to yes/no questions are scripted, so they are
 * set before the operation that asks. Every test calls reload() before its first operation, since
 * later checks work on the rows it loads. The plant's state is shared with the editor through the
 * context, so a test can switch the unit under a live editor.
 */
#include "basedata/mix_design_editor.h"
#include "platform/db/statement.h"
#include "platform/db/values.h"
#include "support/basic_data_plant.h"

#include <QTest>

using namespace tovrel;
using basedata::MixDesignEditor;
using test::Shown;

namespace {

// Title expected on the yes/no questions of add, change and delete alike; the success messages are
// compared without it.
const QString kTitle = QStringLiteral("종료 확인");

// The boxes of a design: code, then 골재 … 회수수비.
void typeDesign(MixDesignEditor& editor, int code, const QString& water = QStringLiteral("165.5")) {
    // The position in this list is the column number, so the order must follow the editor's
    // columns: water sits at index 12 (W1) and "1.25" at index 15 (A2). A column added to the
    // editor needs a value here too, or the loop below reads past the end of the list.
    const QStringList values{QString::number(code),
                             "25",
                             "240",
                             "15",
                             "900",
                             "100",
                             "700",
                             "80",
                             "300",
                             "20",
                             "0",
                             "0",
                             water,
                             "0.0",
                             "2.5",
                             "1.25",
                             "0",
                             "0",
                             "0",
                             "0",
                             "0",
                             "0",
                             "12.5"};
    for (int column = 0; column < MixDesignEditor::ColumnCount; ++column)
        editor.setEntry(column, values[column]);
}

// (msx, code, water) of every stored design, by code and msx.
QList<QVariantList> storedDesigns(const test::BasicDataPlant& plant) {
    // Reads the table itself, across all mix numbers, so it also finds rows the editor does not
    // show. Code sorts before msx: ("002", 5) comes ahead of ("001", 12).
    QSqlQuery query = db::execute(plant.qc(), "SELECT msx, code, water FROM mdesign ORDER BY code, msx");
    QList<QVariantList> rows;
    while (query.next())
        rows << QVariantList{db::readText(query.value(0)), db::readInt(query.value(1)),
                             db::readDouble(query.value(2))};
    return rows;
}

} // namespace

// Each test builds its own database, plant and editor, so none depends on rows left by another or
// on the order they run in.
class TestMixDesignEditor : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the _data slot first and then runs the test of the same name once for each row
    // it added, here once per database backend.
    void addStoresThreeCharacterMixNumberAndRefusesDuplicate_data() { test::addBackendRows(); }
    void addStoresThreeCharacterMixNumberAndRefusesDuplicate() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        MixDesignEditor editor(plant.context());
        editor.reload();
        QCOMPARE(plant.state.i_msx, 1);
        QVERIFY(editor.rows().empty());

        typeDesign(editor, 12);
        plant.dialogs.answer(true);
        editor.add();
        // The whole list is compared, so an extra dialog or a different order fails as well as a
        // wrong text.
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{" 시방배합 재료량을 추가하시겠습니까?", kTitle, Icon::Question, true},
                               {"입력 성공!"}}));
        // Mix number 1 is stored as the text "001", padded with zeros to three characters.
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"001", 12, 165.5}}));
        QCOMPARE(editor.rows().size(), 1u);
        QCOMPARE(editor.currentRow(), 0);
        QCOMPARE(MixDesignEditor::displayText(editor.rows()[0], MixDesignEditor::W1),
                 QStringLiteral("165.5"));
        QCOMPARE(MixDesignEditor::displayText(editor.rows()[0], MixDesignEditor::A2), QStringLiteral("1.25"));

        // The same code again: refused without a question, nothing written.
        plant.dialogs.clear();
        // The water differs from the stored 165.5, so an add that overwrote the row would show up
        // in the comparison below.
        typeDesign(editor, 12, "170.0");
        editor.add();
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{{"동일 코드번호로 추가는 안됩니다!"}}));
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"001", 12, 165.5}}));

        // No to the question: nothing written.
        plant.dialogs.clear();
        // Code 13 is not in the set yet, so the duplicate check lets it through and the question
        // is reached.
        typeDesign(editor, 13);
        plant.dialogs.answer(false);
        editor.add();
        QCOMPARE(storedDesigns(plant).size(), 1);
    }

    void changeAsksWithTheCodeRightAligned_data() { test::addBackendRows(); }
    void changeAsksWithTheCodeRightAligned() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        MixDesignEditor editor(plant.context());
        editor.reload();
        typeDesign(editor, 12);
        plant.dialogs.answer(true);
        editor.add();
        plant.dialogs.clear();

        // Three blanks stand between the colon and the two-digit code. The same question is
        // expected twice, first answered no and then yes.
        const Shown question{"1번배합:   12 재료량을 수정하시겠습니까?", kTitle, Icon::Question, true};
        typeDesign(editor, 12, "170.0");
        plant.dialogs.answer(false);
        editor.change();
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{question}));
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"001", 12, 165.5}}));

        plant.dialogs.clear();
        plant.dialogs.answer(true);
        editor.change();
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{question, {"수정 성공!"}}));
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"001", 12, 170.0}}));
        // The editor's rows follow the change without another reload() from the test.
        QCOMPARE(editor.rows()[0].water, 170.0);

        // A code outside the set: no question, no row matched, still a success.
        plant.dialogs.clear();
        typeDesign(editor, 99);
        editor.change();
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{{"수정 성공!"}}));
        QCOMPARE(storedDesigns(plant).size(), 1);
    }

    void deleteAsksAndLeavesTheGridAfterItsLastRow_data() { test::addBackendRows(); }
    void deleteAsksAndLeavesTheGridAfterItsLastRow() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        MixDesignEditor editor(plant.context());
        editor.reload();
        // Each add asks its own question, so the answer is given anew inside the loop.
        for (int code : {12, 30}) {
            typeDesign(editor, code);
            plant.dialogs.answer(true);
            editor.add();
        }
        editor.selectRow(0);
        QCOMPARE(editor.entry(MixDesignEditor::Code), QStringLiteral("12"));
        plant.dialogs.clear();

        plant.dialogs.answer(true);
        editor.remove();
        // Unlike add and change, a delete reports no success: the question is the one dialog
        // expected.
        QCOMPARE(plant.dialogs.shown(),
                 (QList<Shown>{{"1번배합:   12 재료량을 삭제하시겠습니까?", kTitle, Icon::Question, true}}));
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"001", 30, 165.5}}));
        QCOMPARE(editor.currentRow(), std::nullopt);

        // A code the grid does not hold: nothing asked, nothing done.
        plant.dialogs.clear();
        // Code 30 is still stored and still in the grid, so a remove that fell back on a remaining
        // row would be caught by the count.
        editor.remove();
        QVERIFY(plant.dialogs.shown().isEmpty());
        QCOMPARE(storedDesigns(plant).size(), 1);
    }

    // Unit 2 selected, its mix number 2 against unit 1's 1: the add stores under 2 and is
    // not shown, the duplicate test and the delete's check look at unit 1's rows, and the
    // delete removes mix number 2's row of the code.
    void unitTwoAddsAndDeletesUnderItsOwnMixNumber_data() { test::addBackendRows(); }
    void unitTwoAddsAndDeletesUnderItsOwnMixNumber() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        plant.setMixNumber(2, 2);
        MixDesignEditor editor(plant.context());
        editor.reload();
        typeDesign(editor, 12);
        plant.dialogs.answer(true);
        editor.add();

        // Only the state changes, with no reload(), so the editor still holds unit 1's rows while
        // the next add stores for unit 2.
        plant.state.v_bp = 2;
        typeDesign(editor, 5);
        plant.dialogs.answer(true);
        editor.add();
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"002", 5, 165.5}, {"001", 12, 165.5}}));
        QCOMPARE(editor.rows().size(), 1u);
        QCOMPARE(plant.state.i_msx, 1);

        plant.dialogs.clear();
        // Mix number 2 holds just code 5 at this point. The refusal comes from code 12 in unit 1's
        // loaded rows.
        typeDesign(editor, 12);
        editor.add();
        QCOMPARE(plant.dialogs.shown(), (QList<Shown>{{"동일 코드번호로 추가는 안됩니다!"}}));

        // Mix number 2 gets a code 12 too; the delete with unit 2 names and removes it.
        plant.run("INSERT INTO mdesign (" + db::quoteIdentifier(plant.qc().dialect, "법인코드") + ", " +
                  db::quoteIdentifier(plant.qc().dialect, "공장코드") +
                  ", msx, code) VALUES ('159', '001', '2', 12)");
        plant.dialogs.clear();
        plant.dialogs.answer(true);
        // The boxes still hold code 12 from the refused add. The row was inserted with msx '2',
        // not in the "002" form that add stores, and the delete has to match it all the same.
        editor.remove();
        QCOMPARE(plant.dialogs.shown().front().text,
                 QStringLiteral("2번배합:   12 재료량을 삭제하시겠습니까?"));
        // Both rows from before the insert remain. Had the delete gone by unit 1's mix number,
        // ("001", 12) would be missing.
        QCOMPARE(storedDesigns(plant), (QList<QVariantList>{{"002", 5, 165.5}, {"001", 12, 165.5}}));
    }

    // Bad boxes are refused before anything is asked or written.
    void badEntriesAreRefused_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // One message covers every bad code: empty, too long, fractional, not a number or
        // negative.
        const QString code = "코드: 네 자리 이하의 정수를 입력하십시오.";
        QTest::newRow("code empty") << int(MixDesignEditor::Code) << "" << code;
        QTest::newRow("code five digits") << int(MixDesignEditor::Code) << "12345" << code;
        QTest::newRow("code fraction") << int(MixDesignEditor::Code) << "1.5" << code;
        QTest::newRow("code text") << int(MixDesignEditor::Code) << "A1" << code;
        QTest::newRow("code negative") << int(MixDesignEditor::Code) << "-1" << code;
        QTest::newRow("size three digits") << int(MixDesignEditor::Gmax) << "100"
                                           << "골재: 숫자를 99 형식에 맞게 입력하십시오.";
        // The pattern gives the most digits on either side of the point: 999.9 allows three and
        // one, so 1000 has one whole digit too many and 165.55 below one decimal too many.
        QTest::newRow("water too wide") << int(MixDesignEditor::W1) << "1000"
                                        << "W1: 숫자를 999.9 형식에 맞게 입력하십시오.";
        QTest::newRow("water two decimals") << int(MixDesignEditor::W1) << "165.55"
                                            << "W1: 숫자를 999.9 형식에 맞게 입력하십시오.";
        QTest::newRow("admixture three decimals") << int(MixDesignEditor::A2) << "1.234"
                                                  << "A2: 숫자를 99.99 형식에 맞게 입력하십시오.";
        // As a number 1e3 is 1000 and would fit 9999; it is the way it is written that is refused.
        QTest::newRow("exponent") << int(MixDesignEditor::G1) << "1e3"
                                  << "G1: 숫자를 9999 형식에 맞게 입력하십시오.";
    }
    void badEntriesAreRefused() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Nothing is expected to reach the table, so this test runs on SQLite alone rather than on
        // every backend.
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        MixDesignEditor editor(plant.context());
        editor.reload();
        // Both operations must refuse the same entries with the same message, so each row of the
        // table is run through add and then change.
        for (void (MixDesignEditor::*operation)() : {&MixDesignEditor::add, &MixDesignEditor::change}) {
            // All boxes are filled with valid values first, which leaves the column under test as
            // the one possible cause of the refusal.
            typeDesign(editor, 12);
            editor.setEntry(column, typed);
            plant.dialogs.clear();
            (editor.*operation)();
            QCOMPARE(plant.dialogs.shown(), (QList<Shown>{{message, "입력 확인", Icon::Exclamation}}));
            QVERIFY(storedDesigns(plant).isEmpty());
        }
    }
};

// The guiless main creates no widget application, which is enough because the editor is used here
// without its view.
QTEST_GUILESS_MAIN(TestMixDesignEditor)
#include "tst_mix_design_editor.moc"
