#include "cli/station_application.h"
#include "platform/core/clock.h"
#include "platform/paths/drive_map.h"
#include "qc/frozen_columns_view.h"
#include "qc/item_names_dialog.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_screen.h"
#include "qc/qc_session.h"
#include "qc/work_tables.h"
#include "shell/change_log.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "support/local_table_rows.h"
#include "support/qc_test_plant.h"
#include "support/scripted_dialogs.h"
#include "support/xlsx_files.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

using namespace tovrel;
using namespace tovrel::qc;
using test::QcTestPlant;
using test::Shown;

namespace {

using Grid = QcGridModel;

// The same sentence serves as the message of a refused save or export and as the status line of an
// empty day.
const QString kNoData = QStringLiteral("조회된 데이터가 없습니다.");
// The plant's day as the screen writes it; it must stay the same day as QcTestPlant::kDay.
const QString kDay = QStringLiteral("2024.03.05");

// The real screen and its session on the plant's connections, as the station builds them.
struct ScreenUnderTest {
    explicit ScreenUnderTest(QcTestPlant& plant)
        : work(plant.workFolder()), drives(work), tables(work, clock) {
        state.nhnd = state.nhnd1 = plant.qcHandle();
        state.nhnd2 = plant.siloHandle();
        state.panbpdb = plant.qcDatabaseName();
        state.connck = 0;
        session = std::make_unique<QcSession>(
            QcContext{state, plant.connections(), dialogs, clock, drives, tables});
        screen = std::make_unique<QcScreen>(*session, QString());
        screen->dateField().setDate(QcTestPlant::kDay);
    }

    // Takes the text as displayed, so the comparisons cover the number of decimals as well as the
    // value.
    QString cell(int row, int column) const {
        return screen->model().data(screen->model().index(row, column), Qt::DisplayRole).toString();
    }
    QString caption(int column) const {
        return screen->model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    // Enters a value the way an editor commits it. The result is false if the model refuses the
    // edit, which is why callers verify it.
    bool type(int row, int column, const QVariant& value) {
        return screen->model().setData(screen->model().index(row, column), value, Qt::EditRole);
    }

    RunState state;
    test::ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(QcTestPlant::kDay, QTime(14, 30, 12))};
    WorkFolder work;
    DriveMap drives;
    WorkTables tables;
    std::unique_ptr<QcSession> session;
    std::unique_ptr<QcScreen> screen;
};

// The written-data copy as the silo connection names it.
QString copyTable(const QcTestPlant& plant) {
    return writtenCopyTable(plant.silo().dialect, plant.qcDatabaseName());
}

// The sheet's first rows, values only, as openpyxl reads them.
QJsonArray sheetRows(const QString& path) {
    const test::PythonResult read = test::runOpenpyxl(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([list(r) for r in ws.iter_rows(min_row=1, max_row=8, max_col=30, values_only=True)]))
)"),
                                                      {path});
    if (!read.error.isEmpty()) qWarning().noquote() << read.error;
    return read.value.toArray();
}

// Row and column count from 1, as in the sheet. An empty cell is null, whereas a place outside the
// rows read is undefined, so isNull holds only for a cell that was read and is empty.
QJsonValue sheetCell(const QJsonArray& rows, int row, int column) {
    return rows.at(row - 1).toArray().at(column - 1);
}

} // namespace

class TestQcScreen : public QObject {
    Q_OBJECT
private slots:
    void guardsAndKeys_data() { test::addBackendRows(); }
    // What the screen sets when it opens, the guards of 저장 and 엑셀 before any query,
    // a date change that loads nothing, and the keys.
    void guardsAndKeys() {
        TOVREL_QC_TEST_PLANT(plant);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        QCOMPARE(screen.objectName(), QStringLiteral("TestCom"));
        QCOMPARE(screen.windowTitle(), QStringLiteral("동하중 관리"));
        QCOMPARE(ui.state.v_bp, 1);
        // 1 stands for the production query; the written-data query changes it to 2.
        QCOMPARE(ui.state.clickbtnval, 1);
        // Becomes 1 once a production query has succeeded and is back at 0 after a failed query.
        QCOMPARE(ui.state.o_bno, 0);
        // Counts rows from 1, so it is one more than the grid's row index.
        QCOMPARE(ui.state.now_recno1, 1);
        QCOMPARE(ui.state.구분, QStringLiteral("A"));
        QCOMPARE(ui.state.chk_hogi, 1);
        QCOMPARE(ui.state.sdata, 1);
        QCOMPARE(screen.text(), QString());
        // The window has not been shown, so isVisible would be false for every child; isHidden
        // tells whether the label itself was hidden.
        QVERIFY(screen.findChild<QLabel*>("mode")->isHidden());
        QCOMPARE(screen.dateField().calendarWidget()->locale().language(), QLocale::Korean);

        // Both buttons give the same message, and only the title tells which action was refused.
        screen.pressSave();
        screen.pressExport();
        QCOMPARE(ui.dialogs.shown(), (QList<Shown>{{kNoData, "저장작업"}, {kNoData, "인쇄작업"}}));

        screen.dateField().setDate(QcTestPlant::kDay.addDays(-1));
        QCOMPARE(screen.model().rowCount(), 0);
        QCOMPARE(screen.text(), QString());

        int closed = 0, conditions = 0;
        screen.setOnClose([&] { ++closed; });
        screen.setOnDataConditions([&] { ++conditions; });
        // Two key presses but one count: Ctrl+Y works only without Alt. Windows reports AltGr as
        // Ctrl+Alt, so an AltGr combination must not set it off.
        QTest::keyClick(&screen, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClick(&screen, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(conditions, 1);
        QCOMPARE(closed, 0);
        // Esc reaches the screen from the grid, where the focus usually is.
        QTest::keyClick(&screen.grid(), Qt::Key_Escape);
        QCOMPARE(closed, 1);
        // The exit button ends in the same callback as Esc, which brings the count to two.
        screen.findChild<QPushButton*>("exit")->click();
        QCOMPARE(closed, 2);
    }

    void productionQuery_data() { test::addBackendRows(); }
    // The day of unit 1 summed per truck with the derived values, the captions of the item
    // names, the status lines, the row colours and the current row kept over a second query.
    void productionQuery() {
        TOVREL_QC_TEST_PLANT(plant);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        screen.findChild<QPushButton*>("productionQuery")->click();

        QVERIFY2(ui.dialogs.shown().isEmpty(), qPrintable(ui.dialogs.texts().join(" | ")));
        QCOMPARE(ui.dialogs.notices().first(), QStringLiteral("차량단위 누적 계산중...."));
        QCOMPARE(screen.text(), "14:30:12 " + kDay + " 일자 조회 시도중...\r14:30:12 " + kDay +
                                    " 일자 조회 작업종료\r14:30:12 차량 3대, 생산 4.50 m³ 조회");
        QCOMPARE(ui.state.o_bno, 1);
        QCOMPARE(ui.state.w_date, QcTestPlant::kDay);
        QCOMPARE(screen.model().rowCount(), 3);

        // The worked example: the load's last batch, its sums, its reading as percent.
        QCOMPARE(ui.cell(0, Grid::Date), kDay);
        QCOMPARE(ui.cell(0, Grid::RealMoisture), QStringLiteral("5.00"));
        QCOMPARE(ui.cell(0, Grid::PanelMoisture), QStringLiteral("4.20"));
        QCOMPARE(ui.cell(0, Grid::Time), QStringLiteral("08:01:00"));
        QCOMPARE(ui.cell(0, Grid::Batch), QStringLiteral("0002"));
        QCOMPARE(ui.cell(0, Grid::Vehicle), QStringLiteral("12"));
        QCOMPARE(ui.cell(0, Grid::Volume), QStringLiteral("1.00"));
        QCOMPARE(ui.cell(0, Grid::S1), QStringLiteral("400.0"));
        QCOMPARE(ui.cell(0, Grid::C1), QStringLiteral("240.0"));
        QCOMPARE(ui.cell(0, Grid::DrySand), QStringLiteral("760.0"));
        QCOMPARE(ui.cell(0, Grid::ActualWater), QStringLiteral("120.0"));
        QCOMPARE(ui.cell(0, Grid::ActualWc), QStringLiteral("50.00"));
        QCOMPARE(ui.cell(0, Grid::ActualSa), QStringLiteral("46.90"));
        // No meter reading: the panel's 3.0 stands in for it.
        QCOMPARE(ui.cell(1, Grid::RealMoisture), QStringLiteral("3.00"));
        QCOMPARE(ui.cell(1, Grid::MixType), QStringLiteral("보통,\"특\""));
        QCOMPARE(ui.cell(2, Grid::Time), QStringLiteral("093000"));
        QCOMPARE(ui.cell(2, Grid::RealMoisture), QStringLiteral("6.20"));
        QCOMPARE(ui.caption(Grid::Spare1), QStringLiteral("슬럼프1"));
        QCOMPARE(ui.caption(Grid::Spare4), QStringLiteral("공기량"));
        QCOMPARE(ui.caption(Grid::ActualSa), QStringLiteral("실S/A"));

        // The work tables on disk: every batch of the day and unit, the three trucks.
        QCOMPARE(test::columnOf(ui.tables.path("saveBps_E"), "bn").size(), 7);
        QCOMPARE(test::columnOf(ui.tables.path("saveBps"), "s_w1").first().toDouble(), 120.0);

        const auto background = [&](int row) {
            return screen.model()
                .data(screen.model().index(row, Grid::G1), Qt::BackgroundRole)
                .value<QColor>();
        };
        QCOMPARE(background(0), QColor(255, 157, 255));
        QCOMPARE(background(1), QColor(230, 255, 230));
        QCOMPARE(background(2), QColor(255, 255, 255));
        screen.grid().setCurrentIndex(screen.model().index(2, Grid::Vehicle));
        QCOMPARE(ui.state.now_recno1, 3);
        QCOMPARE(background(2), QColor(255, 157, 255));
        QCOMPARE(background(0), QColor(255, 255, 255));

        screen.pressProductionQuery();
        QCOMPARE(ui.state.now_recno1, 3);
        QCOMPARE(screen.grid().currentIndex().row(), 2);
        // A day with fewer trucks than the remembered row starts on the first one.
        screen.dateField().setDate(QcTestPlant::kDay.addDays(-1));
        screen.pressProductionQuery();
        QCOMPARE(screen.model().rowCount(), 1);
        QCOMPARE(ui.state.now_recno1, 1);
        // A day without production says so.
        screen.dateField().setDate(QcTestPlant::kDay.addDays(-10));
        screen.pressProductionQuery();
        QCOMPARE(screen.model().rowCount(), 0);
        QVERIFY2(screen.text().endsWith(" 일자 조회 작업종료\r14:30:12 조회된 데이터가 없습니다."),
                 qPrintable(screen.text()));
    }

    // The largest value each number column's field holds (12345.78 in 실험28, …) is shown
    // whole, not cut to "12345....", and so is every caption, bold as the current column's.
    void widestValuesFit() {
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        screen.pressProductionQuery();
        QTableView& grid = screen.grid();
        const int margins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
        const int captionMargins =
            2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
        QFont boldCaption = grid.horizontalHeader()->font();
        boldCaption.setBold(true);
        const QFontMetrics bold(boldCaption);
        for (int column = 0; column < Grid::ColumnCount; ++column) {
            const localtable::Field field = Grid::field(column);
            if (field.type == localtable::FieldType::Number) {
                // The digits the editor lets through: all nines.
                const int whole = field.decimals > 0 ? field.width - field.decimals - 1 : field.width;
                const double largest = QString(QString(whole, '9') + (field.decimals > 0 ? "." : "") +
                                               QString(field.decimals, '9'))
                                           .toDouble();
                QVERIFY(ui.type(0, column, largest));
                const QString shown = ui.cell(0, column);
                QVERIFY2(grid.columnWidth(column) - margins >= grid.fontMetrics().horizontalAdvance(shown),
                         qPrintable(QStringLiteral("%1: %2 in %3 px")
                                        .arg(ui.caption(column), shown)
                                        .arg(grid.columnWidth(column))));
            }
            // The current cell's caption is drawn bold, inside the header's margins.
            QVERIFY2(grid.columnWidth(column) - captionMargins >= bold.horizontalAdvance(ui.caption(column)),
                     qPrintable(ui.caption(column)));
        }
    }

    // Both column headers (the frozen columns' and the rest's) mark the current cell's column,
    // as a table view's own header does.
    void headersMarkTheCurrentColumn() {
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        auto& grid = static_cast<FrozenColumnsView&>(ui.screen->grid());
        for (QTableView* view : {static_cast<QTableView*>(&grid), &grid.frozenView()}) {
            QVERIFY(view->horizontalHeader()->highlightSections());
            QVERIFY(view->horizontalHeader()->sectionsClickable());
        }
    }

    void screenTextsInAFaceWithTheirGlyphs_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("oneFace"); // every run of the text in that face
        QTest::newRow("the station's Korean face") << "NanumBarunGothic" << true;
        QTest::newRow("a face without Hangul") << "DejaVu Sans" << false;
    }
    // Hangul, digits and Latin letters of the screen come out as glyphs, never as empty
    // boxes: in the Korean face alone where the machine has it, else through fallback fonts.
    void screenTextsInAFaceWithTheirGlyphs() {
        QFETCH(QString, family);
        QFETCH(bool, oneFace);
        if (!QFontDatabase::hasFamily(family)) QSKIP("the face is not installed");
        const QFont stationFont = QApplication::font();
        QFont appFont = stationFont;
        appFont.setFamily(family);
        QApplication::setFont(appFont);
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        const QFont screenFont = ui.screen->font();
        QApplication::setFont(stationFont);
        QTextLayout layout(QStringLiteral("작업일자 2027.01.03 실W/C 28일 강도"), screenFont);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(run.rawFont().familyName()));
            if (oneFace) QCOMPARE(run.rawFont().familyName(), family);
        }
    }

    // The line between the frozen columns and the scrolling ones runs down the frozen part's
    // right side, header included, and follows it when a frozen column is widened.
    void frozenEdgeFollowsTheFrozenColumns() {
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        ui.screen->resize(1200, 600);
        ui.screen->show();
        ui.screen->pressProductionQuery();
        auto& grid = static_cast<FrozenColumnsView&>(ui.screen->grid());
        const QWidget& frozen = grid.frozenView();
        const auto* edge = frozen.findChild<QWidget*>(QStringLiteral("frozenEdge"));
        QVERIFY(edge);
        const auto onTheRight = [&] {
            return edge->isVisible() && edge->geometry() == QRect(frozen.width() - 2, 0, 2, frozen.height());
        };
        QVERIFY(onTheRight());
        const int before = frozen.width();
        grid.setColumnWidth(0, grid.columnWidth(0) + 40);
        QCOMPARE(frozen.width(), before + 40);
        QVERIFY(onTheRight());
    }

    // Scrolled sideways, the frozen columns and their captions lie over the columns passing
    // beneath them: what the clerk sees (and clicks) there is the frozen part, header included.
    void frozenColumnsLieOverTheScrolledOnes() {
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        ui.screen->resize(1000, 600);
        ui.screen->show();
        ui.screen->pressProductionQuery();
        auto& grid = static_cast<FrozenColumnsView&>(ui.screen->grid());
        static_cast<QTableView&>(grid).scrollTo(grid.model()->index(0, Grid::Spare4));
        QVERIFY(grid.horizontalScrollBar()->value() > 0);
        const QTableView& frozen = grid.frozenView();
        const QWidget* const parts[] = {frozen.horizontalHeader(), frozen.viewport()};
        for (const QWidget* part : parts) {
            const QPoint inside = part->mapTo(&grid, QPoint(5, 5));
            QVERIFY2(frozen.isAncestorOf(grid.childAt(inside)),
                     qPrintable(grid.childAt(inside)->objectName()));
        }
    }

    void typedReadingsInBounds_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken into the cell
        QTest::newRow("test strength") << int(Grid::Test28) << "27.5"
                                       << "";
        QTest::newRow("test strength past 600") << int(Grid::Test28) << "601"
                                                << "실험28: 0 ~ 600 사이의 값을 입력하십시오.";
        QTest::newRow("predicted strength past 600") << int(Grid::Predicted28) << "999.9"
                                                     << "예측28: 0 ~ 600 사이의 값을 입력하십시오.";
        QTest::newRow("moisture") << int(Grid::RealMoisture) << "20"
                                  << "";
        QTest::newRow("moisture past 20") << int(Grid::RealMoisture) << "45"
                                          << "실표면: 0 ~ 20 사이의 값을 입력하십시오.";
        QTest::newRow("spare value") << int(Grid::Spare1) << "999"
                                     << "";
    }
    // A strength or sand moisture no plant can measure is refused where it is typed, named
    // with its allowed range; the cell keeps what it held.
    void typedReadingsInBounds() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        screen.pressProductionQuery();
        screen.show();
        const QString before = ui.cell(0, column);
        QTableView& grid = screen.grid();
        grid.setCurrentIndex(screen.model().index(0, column));
        grid.edit(grid.currentIndex());
        auto* editor = grid.findChild<QLineEdit*>(); // the frozen columns' view is the grid's child
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        if (refusal.isEmpty()) {
            QTRY_VERIFY(ui.cell(0, column) != before);
            QCOMPARE(ui.dialogs.shown(), QList<Shown>{});
        } else {
            QTRY_COMPARE(ui.dialogs.shown(), (QList<Shown>{{refusal, "동하중 관리", Icon::Exclamation}}));
            QCOMPARE(ui.cell(0, column), before);
            QVERIFY(!screen.model().hasChanges());
        }
    }

    void filledMoisture_data() { test::addBackendRows(); }
    // Truck "7" had no meter reading. Every query of the day shows the same rows, its moisture
    // the panel's, marked on the screen; saved, its records and the copy keep 0 (no reading);
    // the written-data query marks its estimate; typed over, it is the user's reading.
    void filledMoisture() {
        TOVREL_QC_TEST_PLANT(plant);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        const auto everyCell = [&] {
            QStringList cells;
            for (int row = 0; row < screen.model().rowCount(); ++row)
                for (int column = 0; column < Grid::ColumnCount; ++column)
                    cells.append(ui.cell(row, column));
            return cells;
        };
        const auto role = [&](int row, int r) {
            return screen.model().data(screen.model().index(row, Grid::RealMoisture), r);
        };
        screen.pressProductionQuery();
        const QStringList first = everyCell();
        for (int again = 0; again < 2; ++again) {
            screen.pressProductionQuery();
            QCOMPARE(everyCell(), first);
        }
        QCOMPARE(ui.cell(1, Grid::RealMoisture), QStringLiteral("3.00"));
        QCOMPARE(role(1, Qt::BackgroundRole).value<QColor>(), Grid::kFilledValue);
        QVERIFY(role(1, Qt::FontRole).value<QFont>().italic());
        QVERIFY2(role(1, Qt::ToolTipRole).toString().contains(QStringLiteral("판표면")),
                 qPrintable(role(1, Qt::ToolTipRole).toString()));
        // The legend over the grid shows the same mark.
        const auto* sample = screen.findChild<QLabel*>(QStringLiteral("filledSample"));
        QVERIFY(sample && sample->autoFillBackground());
        QCOMPARE(sample->palette().color(sample->backgroundRole()),
                 role(1, Qt::BackgroundRole).value<QColor>());
        QVERIFY(sample->font().italic());
        // Readings are not marked.
        for (const int row : {0, 2}) {
            QVERIFY(role(row, Qt::BackgroundRole).value<QColor>() != Grid::kFilledValue);
            QVERIFY(role(row, Qt::ToolTipRole).isNull());
        }

        QVERIFY(ui.type(1, Grid::Spare1, "15"));
        screen.pressSave();
        const QString batchSql = QStringLiteral("SELECT ssms1 FROM ds1000000 WHERE bno = ?");
        QCOMPARE(plant.rows(plant.qc(), batchSql, {"0005"}).size(), 2);
        for (const QVariantMap& record : plant.rows(plant.qc(), batchSql, {"0005"}))
            QCOMPARE(record["ssms1"].toDouble(), 0.0);
        const QList<QVariantMap> copy = plant.rows(plant.silo(), "SELECT ssms1 FROM " + copyTable(plant));
        QCOMPARE(copy.size(), 1);
        QCOMPARE(copy[0]["ssms1"].toDouble(), 0.0);

        // The copy's only row of vehicle 7 has no neighbour to estimate from.
        screen.pressWrittenQuery();
        QCOMPARE(screen.model().rowCount(), 1);
        QCOMPARE(ui.cell(0, Grid::RealMoisture), QStringLiteral("0.00"));
        QCOMPARE(role(0, Qt::BackgroundRole).value<QColor>(), Grid::kFilledValue);
        QVERIFY(role(0, Qt::ToolTipRole).toString().contains(QStringLiteral("추정")));

        // Typed over, the value is a reading and is saved as one.
        screen.pressProductionQuery();
        QVERIFY(ui.type(1, Grid::RealMoisture, 4.1));
        QCOMPARE(role(1, Qt::BackgroundRole).value<QColor>(), Grid::kChangedInput);
        QVERIFY(ui.type(1, Grid::RealMoisture, 3.0)); // typed back: the panel's value again
        QCOMPARE(role(1, Qt::BackgroundRole).value<QColor>(), Grid::kFilledValue);
        QVERIFY(ui.type(1, Grid::RealMoisture, 4.1));
        screen.pressSave();
        QVERIFY(role(1, Qt::BackgroundRole).value<QColor>() != Grid::kFilledValue);
        for (const QVariantMap& record : plant.rows(plant.qc(), batchSql, {"0005"}))
            QCOMPARE(record["ssms1"].toDouble(), 41.0);
    }

    void saveAndWrittenQuery_data() { test::addBackendRows(); }
    // Values typed into the grid go onto both records of the truck's last batch and into the
    // written-data copy (once, however often it is saved); the written-data query shows them
    // and refuses to save.
    void saveAndWrittenQuery() {
        TOVREL_QC_TEST_PLANT(plant);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        screen.pressProductionQuery();

        // Typed through an editor of the grid, as the user does.
        screen.show();
        QTableView& grid = screen.grid();
        grid.setCurrentIndex(screen.model().index(0, Grid::Spare1));
        grid.edit(grid.currentIndex());
        auto* editor = grid.viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTest::keyClicks(editor, "18");
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(ui.cell(0, Grid::Spare1), QStringLiteral("18")); // the delegate commits queued
        QVERIFY(ui.type(0, Grid::Test28, 27.0));
        QVERIFY(ui.type(1, Grid::Predicted28, 24.5)); // a prediction alone is not saved
        QVERIFY(ui.type(2, Grid::Spare4, "0"));       // 0 counts as entered

        screen.findChild<QPushButton*>("save")->click();
        // The prediction typed alone is named, in the status line and a message.
        QCOMPARE(ui.dialogs.shown(), (QList<Shown>{{"예측28만 입력된 행은 저장하지 않았습니다: 배치 0005\r"
                                                    "실험28 또는 슬럼프예측 값을 함께 입력해야 저장됩니다.",
                                                    "저장작업", Icon::Information}}));
        QCOMPARE(screen.text(),
                 QStringLiteral("14:30:12    2건 업데이트 작업 완료.\r14:30:12 예측28만 입력된 1건은 "
                                "저장하지 않음 (배치 0005): 실험28 또는 슬럼프예측 값이 있어야 "
                                "저장됩니다."));
        QCOMPARE(ui.state.v_date, QcTestPlant::kDay);
        QCOMPARE(ui.state.v_bp, 1);

        const QString batchSql =
            QStringLiteral("SELECT gubun, spare1, spare4, n28t, n28c, ssms1 FROM ds1000000 "
                           "WHERE bno = ? ORDER BY gubun");
        for (const QVariantMap& record : plant.rows(plant.qc(), batchSql, {"0002"})) {
            QCOMPARE(record["spare1"].toString(), QStringLiteral("18"));
            QCOMPARE(record["n28t"].toDouble(), 27.0);
            QCOMPARE(record["ssms1"].toDouble(), 50.0);
        }
        QCOMPARE(plant.rows(plant.qc(), batchSql, {"0006"}).size(), 2);
        for (const QVariantMap& record : plant.rows(plant.qc(), batchSql, {"0006"})) {
            QCOMPARE(record["spare4"].toString(), QStringLiteral("0"));
            QCOMPARE(record["ssms1"].toDouble(), 62.0);
        }
        for (const QVariantMap& record : plant.rows(plant.qc(), batchSql, {"0005"}))
            QVERIFY(record["n28c"].isNull());

        screen.pressSave();
        const QString copySql = "SELECT * FROM " + copyTable(plant) + " ORDER BY " +
                                db::quoteIdentifier(plant.silo().dialect, "time");
        const QList<QVariantMap> copy = plant.rows(plant.silo(), copySql);
        QCOMPARE(copy.size(), 2);
        QCOMPARE(copy[0]["time"].toString(), QStringLiteral("08:01:00"));
        QCOMPARE(copy[1]["time"].toString(), QStringLiteral("09:30:00"));
        QCOMPARE(copy[0]["bno"].toString(), QStringLiteral("0002"));
        QCOMPARE(copy[0]["cno"].toString(), QStringLiteral("12"));
        QCOMPARE(copy[0]["ssms1"].toDouble(), 50.0);
        QCOMPARE(copy[0]["s1"].toDouble(), 400.0);
        QCOMPARE(copy[0]["m3"].toDouble(), 1.0);
        QCOMPARE(copy[0]["gubun"].toInt(), 1);
        QCOMPARE(copy[0]["ad5"].toDouble(), 0.0);
        QCOMPARE(copy[0]["spare1"].toString(), QStringLiteral("18"));
        QCOMPARE(copy[1]["ssms1"].toDouble(), 62.0);
        // One entry per value the first save changed; the second changed nothing.
        QList<ValueChange> logged;
        for (const ChangeLogEntry& entry : readChangeLog(plant.qc(), {})) {
            QCOMPARE(entry.at, QDateTime(QcTestPlant::kDay, QTime(14, 30, 12)));
            logged << entry.change;
        }
        const QString first = "date=2024-03-05, time=08:01:00, bp=1";
        QCOMPARE(logged, (QList<ValueChange>{
                             {"ds1000000", first, "spare1", "", "18"},
                             {"ds1000000", first, "n28t", "", "27"},
                             {"ds1000000", "date=2024-03-05, time=093000, bp=1", "spare4", "", "0"}}));

        // The unsaved prediction is still typed in: the query asks before it goes.
        ui.dialogs.clear();
        ui.dialogs.answer(true);
        screen.findChild<QPushButton*>("writtenQuery")->click();
        QCOMPARE(ui.dialogs.shown().size(), 1);
        QVERIFY(ui.dialogs.shown().first().question);
        QCOMPARE(screen.text(), "14:30:12   작성데이터 조회 시도중...\r14:30:12 작성데이터 조회 작업종료\r"
                                "14:30:12 차량 2대, 생산 1.50 m³ 조회");
        QCOMPARE(ui.state.clickbtnval, 2);
        QVERIFY(!screen.findChild<QLabel*>("mode")->isHidden()); // the written-data mode is marked
        QCOMPARE(screen.model().rowCount(), 2);
        QCOMPARE(ui.cell(0, Grid::Time), QStringLiteral("08:01:00"));
        QCOMPARE(ui.cell(0, Grid::RealMoisture), QStringLiteral("5.00"));
        QCOMPARE(ui.cell(0, Grid::Spare1), QStringLiteral("18"));
        QCOMPARE(ui.cell(0, Grid::ActualWater), QStringLiteral("120.0"));
        QCOMPARE(ui.cell(0, Grid::ActualSa), QStringLiteral("46.90"));
        QCOMPARE(ui.cell(1, Grid::Spare4), QStringLiteral("0"));

        ui.dialogs.clear();
        screen.pressSave();
        QCOMPARE(ui.dialogs.shown(),
                 (QList<Shown>{{"작성조회 상태에서는 저장할 수 없습니다.", "작업중지", Icon::Stop}}));
        QCOMPARE(plant.rows(plant.silo(), copySql).size(), 2);
    }

    // Each failure of a query or the save: its title, its status line, an empty screen after
    // a failed query (so that 엑셀 refuses), and what stays written after a failed save.
    void failures_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("broken");  // "headers", "batches" or "copy"
        QTest::addColumn<QString>("routine"); // "query", "written" or "save"
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("statusLine");
        for (const QString& backend : test::backends()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(backend + ": " + name)) << backend;
            };
            row("item names") << "headers"
                              << "query"
                              << "작업중지(헤더)"
                              << "14:30:12 " + kDay + " 일자 헤더 조회 실패";
            row("batch query") << "batches"
                               << "query"
                               << "작업중지(1)"
                               << "14:30:12 " + kDay + " 일자 조회 실패";
            row("written query") << "copy"
                                 << "written"
                                 << "작업중지(작성데이터)"
                                 << "14:30:12 작성데이터 조회 실패";
            row("batch update") << "batches"
                                << "save"
                                << "작업중지(5)"
                                << "14:30:12 " + kDay + " 일자 0002 배치 업데이트 실패";
            row("change log") << "log"
                              << "save"
                              << "작업중지(5)"
                              << "14:30:12 " + kDay + " 일자 0002 배치 업데이트 실패";
            row("copy insert") << "copy"
                               << "save"
                               << "작업중지(6)"
                               << "14:30:12 " + kDay + " 일자 0002 배치 업데이트 실패(6)";
        }
    }
    void failures() {
        TOVREL_QC_TEST_PLANT(plant);
        QFETCH(QString, broken);
        QFETCH(QString, routine);
        QFETCH(QString, title);
        QFETCH(QString, statusLine);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        if (routine == "save") {
            screen.pressProductionQuery();
            QVERIFY(ui.type(0, Grid::Test28, 27.0));
            QVERIFY(ui.type(1, Grid::Test28, 21.0));
        }
        if (broken == "headers") plant.run(plant.qc(), "DROP TABLE headers");
        if (broken == "batches") plant.run(plant.qc(), "DROP TABLE ds1000000");
        if (broken == "copy") plant.run(plant.silo(), "DROP TABLE " + copyTable(plant));
        if (broken == "log") plant.run(plant.qc(), "DROP TABLE change_log");

        if (routine == "query") screen.pressProductionQuery();
        if (routine == "written") screen.pressWrittenQuery();
        if (routine == "save") screen.pressSave();

        QCOMPARE(ui.dialogs.shown().size(), 1);
        const Shown shown = ui.dialogs.shown().first();
        QCOMPARE(shown.title, title);
        QCOMPARE(shown.text.count(u'\r'), 7); // the seven-line error text
        QVERIFY(screen.text().endsWith(u'\r' + statusLine));
        if (routine == "save") {
            // The first truck's update and nothing after it.
            if (broken == "copy") {
                const QList<QVariantMap> records =
                    plant.rows(plant.qc(), "SELECT n28t FROM ds1000000 WHERE bno IN (?, ?) ORDER BY bno",
                               {"0002", "0005"});
                QCOMPARE(records.size(), 4);
                QCOMPARE(records[0]["n28t"].toDouble(), 27.0);
                QVERIFY(records[3]["n28t"].isNull());
            }
            // The update ran, its entries could not be written: the update is undone.
            if (broken == "log")
                for (const QVariantMap& record :
                     plant.rows(plant.qc(), "SELECT n28t FROM ds1000000 WHERE bno = ?", {"0002"}))
                    QVERIFY(record["n28t"].isNull());
            QCOMPARE(screen.model().rowCount(), 3);
            return;
        }
        QCOMPARE(ui.state.o_bno, 0);
        QCOMPARE(screen.model().rowCount(), 0);
        ui.dialogs.clear();
        screen.pressExport();
        QCOMPARE(ui.dialogs.shown(), (QList<Shown>{{kNoData, "인쇄작업"}}));
    }

    // Silo settings that lead back to the QC database make the copy the batch table itself:
    // the save refuses before anything is written, so no weighed batch record is replaced.
    void copyOnTheBatchTableIsNotSaved() {
        // Runs on SQLite only, with the plant made directly and its error checked by hand.
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        ScreenUnderTest ui(plant);
        // The silo handle now leads to the QC database, where the name of the copy and that of the
        // batch table mean the same table.
        ui.state.nhnd2 = plant.connections().open(plant.qcRequest());
        QVERIFY(ui.state.nhnd2 > 0);
        const QString records = QStringLiteral("SELECT bno, n28t FROM ds1000000 ORDER BY bno, gubun");
        // The records are read before the save and compared as a whole afterwards, which would
        // also reveal a batch update made before the refusal.
        const QList<QVariantMap> before = plant.rows(plant.qc(), records);
        QcScreen& screen = *ui.screen;
        screen.pressProductionQuery();
        QVERIFY(ui.type(0, Grid::Test28, 27.0));
        screen.pressSave();

        QCOMPARE(ui.dialogs.shown().size(), 1);
        // The title is that of a failed copy, but unlike that case even the first truck's own
        // update has not been made.
        QCOMPARE(ui.dialogs.shown().first().title, QStringLiteral("작업중지(6)"));
        QVERIFY(ui.dialogs.shown().first().text.contains(QStringLiteral("저장하지 않습니다")));
        QCOMPARE(plant.rows(plant.qc(), records), before);
    }

    void refusedCopyKeepsTheEarlierOne_data() { test::addBackendRows(); }
    // The copy's delete and insert go together: when the server refuses the new copy of a
    // truck, the one written before is still there.
    void refusedCopyKeepsTheEarlierOne() {
        TOVREL_QC_TEST_PLANT(plant);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        // The first save goes through and leaves a copy with 27.0, the one that has to survive.
        screen.pressProductionQuery();
        QVERIFY(ui.type(0, Grid::Test28, 27.0));
        screen.pressSave();

        // The trigger stops only the insert. The delete before it succeeds, so without a common
        // transaction the earlier copy would be gone. SQLite can raise the error inside the
        // trigger; the other backend needs a function for it.
        if (plant.silo().dialect == db::Dialect::Sqlite) {
            plant.run(plant.silo(), "CREATE TRIGGER refuse_copy BEFORE INSERT ON ds1000000 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        } else {
            plant.run(plant.silo(), "CREATE FUNCTION dbo.refuse_copy() RETURNS trigger LANGUAGE plpgsql "
                                    "AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
            plant.run(plant.silo(), "CREATE TRIGGER refuse_copy BEFORE INSERT ON dbo.ds1000000 "
                                    "FOR EACH ROW EXECUTE FUNCTION dbo.refuse_copy()");
        }
        QVERIFY(ui.type(0, Grid::Test28, 30.0));
        // The first save gave no message, so the single one counted below comes from this save.
        screen.pressSave();

        QCOMPARE(ui.dialogs.shown().size(), 1);
        QCOMPARE(ui.dialogs.shown().first().title, QStringLiteral("작업중지(6)"));
        const QList<QVariantMap> copy = plant.rows(plant.silo(), "SELECT n28t FROM " + copyTable(plant));
        QCOMPARE(copy.size(), 1);
        // The value of the first save, not the refused 30.0.
        QCOMPARE(copy[0]["n28t"].toDouble(), 27.0);
        // The truck's own update on the QC database stays.
        for (const QVariantMap& record :
             plant.rows(plant.qc(), "SELECT n28t FROM ds1000000 WHERE bno = ?", {"0002"}))
            QCOMPARE(record["n28t"].toDouble(), 30.0);
    }

    void exportReadsBack_data() { test::addBackendRows(); }
    // The rows with a real surface moisture in a copy of the template, named by the date
    // field and the clock; after the written-data query too.
    void exportReadsBack() {
        TOVREL_QC_TEST_PLANT(plant);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        screen.pressProductionQuery();
        QVERIFY(ui.type(0, Grid::Test28, 27.0));
        screen.findChild<QPushButton*>("excel")->click();

        const QString file = QDir(plant.workFolder()).filePath("drives/c/excel/DataSet_20240305_143012.Xlsx");
        QCOMPARE(ui.dialogs.shown(), (QList<Shown>{{file + "으로 저장되었습니다.", "작업종료"}}));
        const QJsonArray rows = sheetRows(file);
        if (rows.isEmpty()) QSKIP("openpyxl is not installed");
        QCOMPARE(sheetCell(rows, 1, 1).toString(), QStringLiteral("S1밀도 = 2.60"));
        QCOMPARE(sheetCell(rows, 1, 5).toString(), QStringLiteral("G밀도 = 2.65"));
        QCOMPARE(sheetCell(rows, 4, 7).toString(), QStringLiteral("지하수"));
        QCOMPARE(sheetCell(rows, 4, 27).toString(), QStringLiteral("공기량"));
        QCOMPARE(sheetCell(rows, 5, 1).toString(), kDay);
        QCOMPARE(sheetCell(rows, 5, 2).toString(), QStringLiteral("08:01:00"));
        QCOMPARE(sheetCell(rows, 5, 3).toString(), QStringLiteral("12"));
        QCOMPARE(sheetCell(rows, 5, 5).toDouble(), 5.0);
        QCOMPARE(sheetCell(rows, 5, 20).toDouble(), 760.0);
        QCOMPARE(sheetCell(rows, 5, 21).toDouble(), 120.0);
        QCOMPARE(sheetCell(rows, 5, 22).toDouble(), 50.0);
        QCOMPARE(sheetCell(rows, 5, 23).toDouble(), 46.9);
        QCOMPARE(sheetCell(rows, 5, 28).toDouble(), 27.0);
        QCOMPARE(sheetCell(rows, 6, 4).toString(), QStringLiteral("보통,\"특\""));
        QCOMPARE(sheetCell(rows, 6, 5).toDouble(), 3.0);
        QCOMPARE(sheetCell(rows, 6, 30).toString(), QStringLiteral("판표면값 (측정값 없음)"));
        QVERIFY(sheetCell(rows, 5, 30).isNull());
        QCOMPARE(sheetCell(rows, 7, 2).toString(), QStringLiteral("093000"));
        QVERIFY(sheetCell(rows, 8, 1).isNull());

        screen.pressSave();
        screen.dateField().setDate(QcTestPlant::kDay.addDays(7));
        screen.pressWrittenQuery();
        ui.clock.set(ui.clock.now().addSecs(1));
        ui.dialogs.clear();
        screen.pressExport();
        const QString written =
            QDir(plant.workFolder()).filePath("drives/c/excel/DataSet_20240312_143013.Xlsx");
        QCOMPARE(ui.dialogs.shown(), (QList<Shown>{{written + "으로 저장되었습니다.", "작업종료"}}));
        const QJsonArray writtenRows = sheetRows(written);
        QCOMPARE(sheetCell(writtenRows, 5, 28).toDouble(), 27.0);
        QVERIFY(sheetCell(writtenRows, 6, 1).isNull());

        // The message offers to open the file or its folder; the choice goes to the opener.
        QStringList opened;
        for (const int choice : {0, 1, -1}) {
            ui.clock.set(ui.clock.now().addSecs(1));
            ui.dialogs.choose(choice);
            ui.session->인쇄([&](const QString& path) {
                opened.append(path);
                return true;
            });
        }
        const QString folder = QDir(plant.workFolder()).filePath("drives/c/excel");
        QCOMPARE(opened, (QStringList{folder + "/DataSet_20240312_143014.Xlsx", folder}));
    }

    // 품목명 opens the real dialog and waits for it; the production query then runs with
    // the names and densities as the dialog left them.
    void itemNamesButton_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("spare4Caption");
        QTest::addColumn<QString>("sandRatio");
        for (const QString& backend : test::backends()) {
            QTest::newRow(qPrintable(backend + ": saved")) << backend << true << QString() << "47.14";
            QTest::newRow(qPrintable(backend + ": left unsaved")) << backend << false << "공기량"
                                                                  << "46.90";
        }
    }
    void itemNamesButton() {
        TOVREL_QC_TEST_PLANT(plant);
        QFETCH(bool, save);
        QFETCH(QString, spare4Caption);
        QFETCH(QString, sandRatio);
        ScreenUnderTest ui(plant);
        QcScreen& screen = *ui.screen;
        screen.show();
        int shutdowns = 0;
        screen.setOnItemNames([&] {
            openItemNamesDialog(
                {plant.qc(), ui.dialogs, [&] { ++shutdowns; }, QString(), {"QC", "clerk", &ui.clock}},
                &screen);
            return true;
        });

        // Runs inside the dialog's own event loop; it always leaves through 종료, so a failed
        // check cannot leave the test waiting on the dialog.
        bool edited = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            const auto edit = [&] {
                QCOMPARE(dialog->objectName(), QStringLiteral("headers"));
                QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
                QCOMPARE(dialog->findChild<QLineEdit*>("spare4")->text(), QStringLiteral("공기량"));
                const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
                if (!screenshots.isEmpty() && save) {
                    QDir().mkpath(screenshots);
                    QVERIFY(dialog->grab().save(QDir(screenshots).filePath("item-names.png")));
                }
                dialog->findChild<QLineEdit*>("spare4")->clear();
                dialog->findChild<QLineEdit*>("s1m")->setText("2.55");
                if (save) dialog->findChild<QPushButton*>("save")->click();
                edited = true;
            };
            edit();
            dialog->findChild<QPushButton*>("exit")->click();
        });
        screen.findChild<QPushButton*>("itemNames")->click();

        QVERIFY(edited);
        QCOMPARE(shutdowns, 0);
        QCOMPARE(ui.dialogs.shown(),
                 (save ? QList<Shown>{{"항목명 업데이트 완료.", "작업종료"}} : QList<Shown>{}));
        QCOMPARE(screen.model().rowCount(), 3);
        QCOMPARE(ui.caption(Grid::Spare4), spare4Caption);
        QCOMPARE(ui.caption(Grid::Spare1), QStringLiteral("슬럼프1"));
        QCOMPARE(ui.cell(0, Grid::ActualSa), sandRatio);
    }
};

// The screen in the station's own application object (its face).
int main(int argc, char* argv[]) {
    StationApplication app(argc, argv);
    TestQcScreen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qc_screen.moc"
