#include "basedata/mix_design_editor_view.h"
#include "basedata/super_screen.h"
#include "basedata/time_band_editor_view.h"
#include "basedata/tolerance_editor_view.h"
#include "platform/core/clock.h"
#include "platform/ui/qt_dialogs.h"
#include "shell/main_screen.h"
#include "sim/demo_plant.h"
#include "support/basic_data_plant.h"
#include "support/choice_list.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <QToolButton>
#include <memory>

using namespace tovrel;
using basedata::SuperScreen;

namespace {

// A main window with a refresh timer, as the panel-status screen is.
class TimerScreen final : public MainScreen {
public:
    void setScreenEnabled(bool) override {}
    bool hasRefreshTimer() const override { return true; }
    void startRefreshTimer() override { ++starts; }
    int starts = 0;
};

const FixedClock kClock(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));

int etcPrt(const test::BasicDataPlant& plant, int unit) {
    return readEtc(plant.qc(), plant.state, unit)->prt;
}

void addDesign(test::BasicDataPlant& plant, int mixNumber, int code) {
    MixDesign design;
    design.code = code;
    design.water = 160;
    QVERIFY(!addMixDesign(plant.qc(), plant.state, mixNumber, design));
}

// The demo plant's design of `code` as its QC database holds it.
MixDesign demoDesign(int code) {
    const sim::MixDesign& demo = sim::mixDesign(code);
    const sim::Quantities& q = demo.perM3;
    MixDesign design;
    design.code = demo.code;
    design.gmax = demo.gmax;
    design.hcgd = demo.strength;
    design.slmp = demo.slumpCm;
    design.g25 = q[sim::G1];
    design.g40 = q[sim::G2];
    design.sand = q[sim::S1];
    design.sand2 = q[sim::S2];
    design.cement = q[sim::C1];
    design.cement2 = q[sim::C2];
    design.cement3 = q[sim::C3];
    design.water = q[sim::W1];
    design.water2 = q[sim::W2];
    design.adm = q[sim::AD1];
    design.adm1 = q[sim::AD2];
    return design;
}

MixDesign storedDesign(const test::BasicDataPlant& plant, int code) {
    for (const MixDesign& design : readMixSet(plant.qc(), plant.state, 1))
        if (design.code == code) return design;
    return {};
}

// Moves the mix design grid to the row of `code`, as a click on it does.
void moveToDesign(SuperScreen& screen, int code) {
    QAbstractItemModel* model = screen.mixDesigns().grid().model();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == QString::number(code))
            return screen.mixDesigns().grid().setCurrentIndex(model->index(row, 3));
    QFAIL("no such design in the grid");
}

} // namespace

class TestSuperScreen : public QObject {
    Q_OBJECT

private slots:
    // The screen opens on the run's current unit: its print mode, tolerances and bands;
    // the mix designs of unit 1's mix number; today as the work date.
    void opensOnTheCurrentUnit_data() { test::addBackendRows(); }
    void opensOnTheCurrentUnit() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        // Any prt but 0 prints synthesized values, as the pipeline does: also a stored 2.
        QVERIFY(!setPrintMode(plant.qc(), plant.state, 2, 2));
        addDesign(plant, 1, 7);
        plant.state.v_bp = 2;
        QPointer<SuperScreen> screen = new SuperScreen(plant.context(), kClock, {});
        QCOMPARE(screen->windowTitle(), QStringLiteral("기초자료"));
        QCOMPARE(screen->findChild<QComboBox*>("unit")->currentText(), QStringLiteral("2호기"));
        auto* printMode = screen->findChild<QCheckBox*>("printMode");
        QVERIFY(printMode->isChecked());
        QCOMPARE(printMode->text(), QStringLiteral("인쇄(임의)"));
        QCOMPARE(screen->findChild<QComboBox*>("mixNumber")->currentText(), QStringLiteral("1"));
        QCOMPARE(screen->findChild<QLineEdit*>("workDate")->text(), QStringLiteral("2024.03.05"));
        QCOMPARE(plant.state.ddate, QDate(2024, 3, 5));
        QCOMPARE(screen->mixDesigns().grid().model()->rowCount(), 1);
        QCOMPARE(screen->timeBands().grid().model()->rowCount(), 2);
        delete screen;
    }

    // "2호기" and a click on the print mode: prt of etc2 only, the caption follows.
    void printModeWritesTheShownUnit_data() { test::addBackendRows(); }
    void printModeWritesTheShownUnit() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        // Every grid's model stays consistent while the unit switch reloads them all.
        std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
        for (QTableView* grid : screen->findChildren<QTableView*>())
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
        QCOMPARE(testers.size(), std::size_t(4)); // mix designs, time bands, tolerances, increments
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        auto* printMode = screen->findChild<QCheckBox*>("printMode");
        QCOMPARE(printMode->text(), QStringLiteral("인쇄(실제)"));
        test::pickFromList(*screen->findChild<QComboBox*>("unit"), 1);
        QCOMPARE(plant.state.v_bp, 2);
        const auto click = [&] {
            QTest::mouseClick(printMode, Qt::LeftButton, {}, QPoint(4, printMode->height() / 2));
        };
        plant.dialogs.answer(true);
        click();
        QCOMPARE(plant.dialogs.shown(),
                 (QList<test::Shown>{{"2호기를 \"인쇄(임의)\"로 바꾸시겠습니까?\n\n"
                                      "인쇄(임의)에서는 배치 전표에 실제로 계량한 값이 아니라, 시방배합에서 "
                                      "허용오차 안으로 만든 재료량이 인쇄됩니다.\n"
                                      "실제로 계량한 기록은 지금처럼 모두 저장됩니다.",
                                      "기초자료", Icon::Question, true}}));
        QCOMPARE(printMode->text(), QStringLiteral("인쇄(임의)"));
        QCOMPARE(etcPrt(plant, 2), 1);
        QCOMPARE(etcPrt(plant, 1), 0);

        // Back to the weighed values asks nothing; No to the question leaves it as it was.
        plant.dialogs.clear();
        click();
        QVERIFY(plant.dialogs.shown().isEmpty());
        QCOMPARE(etcPrt(plant, 2), 0);
        plant.dialogs.answer(false);
        click();
        QCOMPARE(plant.dialogs.shown().size(), 1);
        QVERIFY(!printMode->isChecked());
        QCOMPARE(printMode->text(), QStringLiteral("인쇄(실제)"));
        QCOMPARE(etcPrt(plant, 2), 0);

        // Each switch is one entry of the change log, under etc2 and the plant.
        QList<ValueChange> logged;
        for (const ChangeLogEntry& entry : plant.log())
            logged << entry.change;
        const QString key = "법인코드=159, 공장코드=001";
        QCOMPARE(logged,
                 (QList<ValueChange>{{"etc2", key, "prt", "0", "1"}, {"etc2", key, "prt", "1", "0"}}));
        delete screen;
    }

    // Picking a mix number on the opened list writes sx of pp1 and shows that number's
    // designs at once; the wheel and the arrow keys never do.
    void mixNumberReloadsTheDesigns_data() { test::addBackendRows(); }
    void mixNumberReloadsTheDesigns() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        addDesign(plant, 1, 7);
        addDesign(plant, 3, 8);
        addDesign(plant, 3, 9);
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QAbstractItemModel* grid = screen->mixDesigns().grid().model();
        QCOMPARE(grid->rowCount(), 1);

        // The wheel and the arrow keys over the closed boxes change nothing.
        for (const char* name : {"mixNumber", "unit"}) {
            auto* box = screen->findChild<QComboBox*>(name);
            box->setFocus();
            test::stepThroughClosedBox(*box);
        }
        QCOMPARE(screen->findChild<QComboBox*>("mixNumber")->currentText(), QStringLiteral("1"));
        QCOMPARE(screen->findChild<QComboBox*>("unit")->currentText(), QStringLiteral("1호기"));
        QCOMPARE(readPpSettings(plant.qc(), plant.state, 1)->sx, QStringLiteral("1"));
        QCOMPARE(plant.state.v_bp, 1);
        QCOMPARE(grid->rowCount(), 1);

        test::pickFromList(*screen->findChild<QComboBox*>("mixNumber"), 3);
        QCOMPARE(readPpSettings(plant.qc(), plant.state, 1)->sx, QStringLiteral("3"));
        QCOMPARE(plant.state.i_msx, 3);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->index(1, 0).data().toString(), QStringLiteral("9"));

        // Moving to a row fills the boxes; the add button takes what is typed there.
        screen->mixDesigns().grid().setCurrentIndex(grid->index(0, 0));
        QCOMPARE(screen->mixDesigns().entryBox(basedata::MixDesignEditor::Code).text(), QStringLiteral("8"));
        QCOMPARE(screen->mixDesigns().entryBox(basedata::MixDesignEditor::W1).text(), QStringLiteral("160"));
        screen->mixDesigns().entryBox(basedata::MixDesignEditor::Code).setText("10");
        plant.dialogs.answer(true);
        screen->mixDesigns().pressAdd();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(screen->mixDesigns().grid().currentIndex().row(), 2);
        delete screen;
    }

    // The demo's design 4 holds A1 2.85, which the grid shows as 2.9. Its box holds 2.85, a
    // change of another box writes it back as it was, and 2.85 can be typed again. A C3 and
    // a P P with decimals no longer block a change of their design.
    void mixBoxesHoldTheStoredValues_data() { test::addBackendRows(); }
    void mixBoxesHoldTheStoredValues() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        QVERIFY(!addMixDesign(plant.qc(), plant.state, 1, demoDesign(4)));
        MixDesign fractional = demoDesign(5);
        fractional.code = 6;
        fractional.cement3 = 12.5;
        fractional.g13 = 3.25;
        QVERIFY(!addMixDesign(plant.qc(), plant.state, 1, fractional));
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        screen->show();
        basedata::MixDesignEditorView& view = screen->mixDesigns();
        using Editor = basedata::MixDesignEditor;
        const auto press = [&](const char* button) {
            plant.dialogs.answer(true);
            QTest::mouseClick(view.findChild<QPushButton*>(button), Qt::LeftButton);
        };

        moveToDesign(*screen, 4);
        QCOMPARE(view.grid().model()->index(0, Editor::A1).data().toString(), QStringLiteral("2.9"));
        QCOMPARE(view.entryBox(Editor::A1).text(), QStringLiteral("2.85"));
        view.entryBox(Editor::W1).setText("150");
        press("changeDesign");
        QCOMPARE(plant.dialogs.shown().back().text, QStringLiteral("수정 성공!"));
        QCOMPARE(storedDesign(plant, 4).water, 150.0);
        QCOMPARE(storedDesign(plant, 4).adm, 2.85);

        for (const auto& [typed, stored] : {std::pair{"2.8", 2.8}, {"2.85", 2.85}, {"120.25", 120.25}}) {
            view.entryBox(Editor::A1).setText(typed);
            press("changeDesign");
            QCOMPARE(plant.dialogs.shown().back().text, QStringLiteral("수정 성공!"));
            QCOMPARE(storedDesign(plant, 4).adm, stored);
        }

        moveToDesign(*screen, 6);
        QCOMPARE(view.entryBox(Editor::C3).text(), QStringLiteral("12.5"));
        QCOMPARE(view.entryBox(Editor::Pp).text(), QStringLiteral("3.25"));
        view.entryBox(Editor::W1).setText("151");
        press("changeDesign");
        QCOMPARE(plant.dialogs.shown().back().text, QStringLiteral("수정 성공!"));
        const MixDesign changed = storedDesign(plant, 6);
        QCOMPARE(changed.water, 151.0);
        QCOMPARE(changed.cement3, 12.5);
        QCOMPARE(changed.g13, 3.25);
        QCOMPARE(changed.adm1, 0.35);
        delete screen;
    }

    // Typed into the tolerance grids on the screen: a refused cell says what it refused and
    // keeps its value; a saved change says what was saved, for which unit.
    void toleranceGridsSayWhatTheyRefuseAndSave() {
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QTableView& tolerances = screen->tolerances().toleranceGrid();
        const auto type = [&](QTableView& grid, int column, const QString& text) {
            const QModelIndex cell = grid.model()->index(0, column);
            grid.setCurrentIndex(cell);
            grid.edit(cell);
            auto* editor = grid.viewport()->findChild<QLineEdit*>();
            QVERIFY(editor);
            editor->selectAll();
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            QTRY_VERIFY(!grid.viewport()->findChild<QLineEdit*>()); // the grid commits after the key
        };
        const QString before = tolerances.model()->index(0, 0).data().toString();
        for (const char* typed : {"abc", "12"}) {
            plant.dialogs.clear();
            type(tolerances, 0, typed);
            QCOMPARE(plant.dialogs.shown(),
                     (QList<test::Shown>{{"오차범위 G1: 숫자를 9.9 형식에 맞게 입력하십시오.", "입력 확인",
                                          Icon::Exclamation}}));
            QCOMPARE(tolerances.model()->index(0, 0).data().toString(), before);
        }

        // A stored value finer than the grid shows is what its editor starts from, and an
        // editor left as it was writes it back unchanged.
        plant.run("UPDATE rand1 SET s1 = 2.55");
        screen->tolerances().reload();
        const QModelIndex s1 = tolerances.model()->index(0, 5);
        QCOMPARE(s1.data().toString(), QStringLiteral("2.6"));
        QCOMPARE(s1.data(Qt::EditRole).toString(), QStringLiteral("2.55"));
        plant.dialogs.clear();
        tolerances.setCurrentIndex(s1);
        tolerances.edit(s1);
        QTest::keyClick(tolerances.viewport()->findChild<QLineEdit*>(), Qt::Key_Return);
        QTRY_VERIFY(!tolerances.viewport()->findChild<QLineEdit*>());
        QVERIFY(plant.dialogs.shown().isEmpty());

        plant.dialogs.clear();
        type(tolerances, 0, "2.5");
        plant.dialogs.answer(true);
        QTest::mouseClick(screen->findChild<QPushButton*>("updateTolerances"), Qt::LeftButton);
        QCOMPARE(plant.dialogs.shown(),
                 (QList<test::Shown>{{" 오차율범위를 수정 하시겠습니까?", "종료 확인", Icon::Question, true},
                                     {"1호기 오차범위를 저장했습니다.", "기초자료"}}));
        QCOMPARE(readRand(plant.qc(), plant.state, 1)->tolerances.g1, 2.5);
        QCOMPARE(readRand(plant.qc(), plant.state, 1)->tolerances.s1, 2.55);

        test::pickFromList(*screen->findChild<QComboBox*>("unit"), 1);
        plant.dialogs.clear();
        type(screen->tolerances().incrementGrid(), 0, "9.99");
        QCOMPARE(plant.dialogs.shown().size(), 1);
        QCOMPARE(plant.dialogs.shown()[0].text,
                 QStringLiteral("끝자리수 G1: 숫자를 9.9 형식에 맞게 입력하십시오."));
        plant.dialogs.clear();
        type(screen->tolerances().incrementGrid(), 0, "0.5");
        plant.dialogs.answer(true);
        QTest::mouseClick(screen->findChild<QPushButton*>("updateIncrements"), Qt::LeftButton);
        QCOMPARE(plant.dialogs.shown().back(), (test::Shown{"2호기 끝자리수를 저장했습니다.", "기초자료"}));
        QCOMPARE(readRand(plant.qc(), plant.state, 2)->increments.eg1, 0.5);
        delete screen;
    }

    // The highlighted band row is the selected row: boxes typed without a click save into it.
    // Switching the unit puts that unit's first row into the boxes, so nothing typed for the
    // other unit lingers there to be saved into the wrong table.
    void timeBandCurrentRowIsSelected_data() { test::addBackendRows(); }
    void timeBandCurrentRowIsSelected() {
        TOVREL_TEST_DATABASE(database);
        test::BasicDataPlant plant(database);
        plant.setBands(1, {"0000", "0600", "1200", "1800", "2400"});
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        basedata::TimeBandEditorView& bands = screen->timeBands();
        using Band = basedata::TimeBandEditor;
        QCOMPARE(bands.grid().currentIndex().row(), 0);
        QCOMPARE(bands.entryBox(Band::Time).text(), QStringLiteral("0000"));

        bands.entryBox(Band::Smg1).setText("2.5");
        plant.dialogs.answer(true);
        QTest::mouseClick(bands.findChild<QPushButton*>("saveBand"), Qt::LeftButton);
        QCOMPARE(plant.dialogs.shown(),
                 (QList<test::Shown>{{" 데이타를 저장하시겠습니까?", "종료 확인", Icon::Question, true}}));
        QCOMPARE(readTimeBands(plant.qc(), plant.state, 1)[0].smg1, 2.5);
        QCOMPARE(readTimeBands(plant.qc(), plant.state, 1)[1].smg1, 0.0);

        bands.entryBox(Band::Smg1).setText("7.75");
        bands.entryBox(Band::Time).setText("0500");
        test::pickFromList(*screen->findChild<QComboBox*>("unit"), 1);
        QCOMPARE(bands.entryBox(Band::Time).text(), QStringLiteral("0000"));
        QCOMPARE(bands.entryBox(Band::Smg1).text(), QStringLiteral("0"));
        plant.dialogs.clear();
        plant.dialogs.answer(true);
        QTest::mouseClick(bands.findChild<QPushButton*>("saveBand"), Qt::LeftButton);
        QCOMPARE(readTimeBands(plant.qc(), plant.state, 2)[0].time, QStringLiteral("0000"));
        QCOMPARE(readTimeBands(plant.qc(), plant.state, 2)[0].smg1, 0.0);
        QCOMPARE(readTimeBands(plant.qc(), plant.state, 1)[0].smg1, 2.5);
        delete screen;
    }

    // At the sizes plants run the screen, every entry box stands exactly under its grid
    // column, and the day's five bands are all in sight under headers that name each
    // column's group.
    void boxesStayUnderTheirColumns_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1366x768 less title and task bar") << QSize(1366, 700);
    }
    void boxesStayUnderTheirColumns() {
        QFETCH(QSize, size);
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        plant.setBands(1, {"0000", "0600", "1200", "1800", "2400"});
        for (int code : {1, 2, 3})
            QVERIFY(!addMixDesign(plant.qc(), plant.state, 1, demoDesign(code)));
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        screen->resize(size);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        const auto checkAligned = [](QTableView& grid, int columns, const std::function<QWidget&(int)>& box) {
            for (int column = 0; column < columns; ++column) {
                // The column as drawn, with the grid line at its right.
                QRect cell = grid.visualRect(grid.model()->index(0, column));
                cell.setRight(cell.right() + 1);
                const QPoint offset =
                    box(column).mapToGlobal(QPoint()) - grid.viewport()->mapToGlobal(QPoint());
                const QRect under(offset, box(column).size());
                QVERIFY2(box(column).isVisible(), qPrintable(QString::number(column)));
                QCOMPARE(under.left(), cell.left());
                QCOMPARE(under.right(), cell.right());
            }
        };
        basedata::MixDesignEditorView& mix = screen->mixDesigns();
        basedata::TimeBandEditorView& bands = screen->timeBands();
        checkAligned(mix.grid(), basedata::MixDesignEditor::ColumnCount,
                     [&](int column) -> QWidget& { return mix.entryBox(column); });
        checkAligned(bands.grid(), basedata::TimeBandEditor::ColumnCount,
                     [&](int column) -> QWidget& { return bands.entryBox(column); });
        QAbstractItemModel* bandModel = bands.grid().model();
        for (const auto& [column, header] : {std::pair{int(basedata::TimeBandEditor::Time), "이후"},
                                             {int(basedata::TimeBandEditor::Smg1), "골재\nG1"},
                                             {int(basedata::TimeBandEditor::Sms2), "모래\nS2"},
                                             {int(basedata::TimeBandEditor::Ejg1s3), "G1속\nS3"},
                                             {int(basedata::TimeBandEditor::Ejs3g1), "S3속\nG1"},
                                             {int(basedata::TimeBandEditor::Hoy1), "슬러지\nSL"}})
            QCOMPARE(bandModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                     QString(header));
        const QRect lastBand = bands.grid().visualRect(bandModel->index(4, 0));
        QVERIFY(lastBand.bottom() < bands.grid().viewport()->height());
        QCOMPARE(lastBand.top(), 4 * bands.grid().rowHeight(0));

        // A column made wider by hand takes its box along.
        mix.grid().horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        mix.grid().horizontalHeader()->resizeSection(0, 120);
        checkAligned(mix.grid(), basedata::MixDesignEditor::ColumnCount - 3,
                     [&](int column) -> QWidget& { return mix.entryBox(column); });
        delete screen;
    }

    // Esc in the work date, the exit button and closing the window all close the screen
    // and switch the main window's refresh timer back on, once.
    void closingStartsTheRefreshTimer_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"escape", "exit", "close"})
            QTest::newRow(how) << how;
    }
    void closingStartsTheRefreshTimer() {
        QFETCH(QString, how);
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        TimerScreen main;
        plant.state.tovrel = &main;
        QPointer<SuperScreen> screen = new SuperScreen(plant.context(), kClock, {});
        screen->show();
        if (how == "escape")
            QTest::keyClick(screen->findChild<QLineEdit*>("workDate"), Qt::Key_Escape);
        else if (how == "exit")
            QTest::mouseClick(screen->findChild<QToolButton*>("exit"), Qt::LeftButton);
        else
            screen->close();
        QTRY_VERIFY(screen.isNull());
        QCOMPARE(main.starts, 1);
    }

    // A typed date that is no day is refused; ddate keeps the day before.
    void workDate() {
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        auto* screen = new SuperScreen(plant.context(), kClock, {});
        auto* date = screen->findChild<QLineEdit*>("workDate");
        date->setText("2024.03.07");
        screen->confirmWorkDate();
        QCOMPARE(plant.state.ddate, QDate(2024, 3, 7));
        date->setText("2024.13.40");
        screen->confirmWorkDate();
        QCOMPARE(plant.state.ddate, QDate(2024, 3, 7));
        QCOMPARE(plant.dialogs.shown().size(), 1);
        QCOMPARE(date->text(), QStringLiteral("2024.03.07"));
        delete screen;
    }

    // The question before printing synthesized amounts, as the real message box shows it
    // over the screen (for the docs when TOVREL_SCREENSHOTS names a folder): No leaves the
    // print mode as it was.
    void printModeQuestionPicture() {
        const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("TOVREL_SCREENSHOTS is unset");
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        QtDialogs dialogs;
        auto* screen = new SuperScreen({plant.state, database.connections(), dialogs}, kClock, {});
        dialogs.setParent(screen);
        screen->resize(1366, 768);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
        QDir().mkpath(folder);
        bool grabbed = false;
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            grabbed = box->grab().save(QDir(folder).filePath("print-mode-question.png"));
            box->button(QMessageBox::No)->click();
        });
        screen->findChild<QCheckBox*>("printMode")->click();
        QVERIFY(grabbed);
        QCOMPARE(etcPrt(plant, 1), 0);
        QVERIFY(plant.log().empty());
        delete screen;
    }

    // The screen on the demo's designs at two window sizes, for the docs when
    // TOVREL_SCREENSHOTS names a folder.
    void screenshot() {
        const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (folder.isEmpty()) QSKIP("TOVREL_SCREENSHOTS is unset");
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        plant.setBands(1, {"0000", "0600", "1200", "1800", "2400"});
        for (int code : {1, 2, 3, 4, 5, 9})
            QVERIFY(!addMixDesign(plant.qc(), plant.state, 1, demoDesign(code)));
        QDir().mkpath(folder);
        for (const auto& [size, name] : {std::pair{QSize(1920, 1080), "basic-data.png"},
                                         std::pair{QSize(1366, 768), "basic-data-1366x768.png"}}) {
            auto* screen = new SuperScreen(plant.context(), kClock, {});
            screen->resize(size);
            screen->show();
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            moveToDesign(*screen, 4);
            screen->timeBands().grid().setCurrentIndex(screen->timeBands().grid().model()->index(1, 0));
            QVERIFY(screen->grab().save(QDir(folder).filePath(name)));
            delete screen;
        }
    }
};

QTEST_MAIN(TestSuperScreen)
#include "tst_super_screen.moc"
