#include "panel/error_chart.h"
#include "panel/load_summary.h"
#include "panel/panel_grid_models.h"
#include "panel/panel_screen.h"
#include "panel/panel_session.h"
#include "platform/charts/chart_window.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/localtable/local_tables.h"
#include "shell/update_source.h"
#include "sim/demo_folder.h"
#include "station/main_window.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/scripted_dialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tovrel;
using panel::PanelScreen;

namespace {

const QDate kToday{2024, 3, 6}; // a Wednesday; the demo runs Monday to today
const QDate kYesterday{2024, 3, 5};
// The notice shown at each page load; Station::loads() counts it.
const QString kConnect = QStringLiteral("서버접속중...");

class NoUpdate final : public UpdateSource {
public:
    double publishedVersion(const QString&, const QString&, const QString&) override { return 0; }
};

// The panel-status station on a demo folder, its clock at 10:00 of kToday.
struct Station {
    // The station member comes last because it is built from the ones above it and has to be
    // destroyed before them.
    test::ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    SeededRandom random{3};
    NoUpdate updates;
    QTemporaryDir locks;
    bool ended = false;
    QcStation station;

    explicit Station(const QString& work)
        : station({work, dialogs, clock, random, &updates, nullptr, locks.path(), [](int) {},
                   StationServices::Screen::PanelStatus}) {
        // The callback keeps a pointer to this object, so a Station has to stay where it was
        // built.
        station.setOnEnd([this] { ended = true; });
    }
    PanelScreen& screen() { return *station.panelScreen(); }
    // Counts since the last dialogs.clear(), which drops the recorded notices too. Tests that do
    // not clear compare with a count taken beforehand.
    int loads() const { return static_cast<int>(dialogs.notices().count(kConnect)); }
    QWidget* child(const char* name) { return screen().findChild<QWidget*>(QString::fromLatin1(name)); }
    // isVisibleTo() tells whether the label would show along with the screen, so the answer does
    // not depend on the screen itself being on display.
    bool countsShown() { return child("batchCount")->isVisibleTo(&screen()); }
    // The name has to be that of an existing QLabel; neither the lookup nor the cast is checked.
    QString label(const char* name) { return static_cast<QLabel*>(child(name))->text(); }
};

// One value of the demo's QC database.
QVariant scalar(const QString& work, const QString& sql, const QVariantList& values) {
    // Stays invalid when the query fails or has no row, and also for a statement that returns no
    // rows, such as the delete in initTestCase().
    QVariant result;
    {
        // The inner block ends the lives of the query and the database handle before
        // removeDatabase(), which Qt requires of a connection being removed. The name "check"
        // keeps this connection apart from the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "check");
        db.setDatabaseName(QDir(work).filePath("data/qc.sqlite"));
        if (!db.open()) return {};
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (query.exec() && query.next()) result = query.value(0);
    }
    QSqlDatabase::removeDatabase("check");
    return result;
}

} // namespace

class PanelScreenTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;
    QString m_missingTime; // the batch of yesterday whose set record is gone

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, kToday));
        // One batch of yesterday loses its set record.
        m_missingTime = scalar(m_work,
                               "select min(time) from ds1000000 where date = ? and bp = 1 and gubun = 0 and "
                               "time > '12:00:00'",
                               {kYesterday})
                            .toString();
        // An empty time would make the delete below match no record.
        QVERIFY(!m_missingTime.isEmpty());
        // Only the gubun 0 record of unit 1 goes. The gubun 1 record of the same time stays, so
        // the batch still appears on the page, but without set quantities.
        QVERIFY(!scalar(m_work, "delete from ds1000000 where date = ? and bp = 1 and gubun = 0 and time = ?",
                        {kYesterday, m_missingTime})
                     .isValid());
    }

    // The start: the panel-status screen as the main screen, registered as `tovrel`, page 1
    // of today shown with the counts hidden, the timer running, the caption of page 1.
    void opensAsTheMainScreen() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        QVERIFY2(s.dialogs.shown().isEmpty(), qPrintable(s.dialogs.texts().join(" | ")));
        PanelScreen& screen = s.screen();
        RunState& state = s.station.state();
        // The cast gives both sides of the comparison the same pointer type.
        QCOMPARE(state.tovrel, static_cast<MainScreen*>(&screen));
        QCOMPARE(screen.windowTitle(), QStringLiteral("동하중 관리"));
        QVERIFY(screen.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(s.station.window()->windowTitle(),
                 QStringLiteral("솔내레미콘 판넬현황 시스템(계량공정)  1호기"));
        QCOMPARE(s.loads(), 3); // page 1, page 2, page 1 again
        QCOMPARE(state.chk_hogi, 1);
        QCOMPARE(state.구분, QStringLiteral("A"));
        QCOMPARE(state.v_bp, 1);
        QVERIFY(screen.timer().isActive());
        // 60000 ms is the one-minute refresh.
        QCOMPARE(screen.timer().interval(), 60000);
        QVERIFY(!s.countsShown());
        // More than 20 rows are needed for the next check: startRow() then returns the row count
        // less 15, as 21 gives 6 and 100 gives 85, while up to 20 it returns the count itself.
        QVERIFY(screen.page1().rowCount() > 20);
        QCOMPARE(screen.page1().currentRow(), screen.page1().rowCount() - 15);
        // customerPrint is hidden in this folder, while tst_panel_prints.cpp sets customer_prints
        // = on and finds the same button shown.
        for (const char* hidden :
             {"customerPrint", "customerPrintPerUnit", "customerPrintBothUnits", "dataA", "dataB", "kind"}) {
            QVERIFY2(!s.child(hidden)->isVisibleTo(&screen) && !s.child(hidden)->isEnabled(), hidden);
        }
        // The testers are attached before the page changes, so they check the signals and indexes
        // of both models while the data is loaded again.
        QAbstractItemModelTester tester1(&screen.page1());
        QAbstractItemModelTester tester2(&screen.page2());
        screen.clickPage(2);
        screen.clickPage(1);

        // The error row is grey, the current row pink.
        panel::Page1Model& page = screen.page1();
        // The search ends only at a row with "1" in column 11, so the day needs at least one error
        // row.
        int error = 0;
        while (page.data(page.index(error, 11), Qt::DisplayRole).toString() != u"1")
            ++error;
        QCOMPARE(page.data(page.index(error, 0), Qt::BackgroundRole).value<QColor>(), panel::kErrorRowColour);
        // currentRow() counts from 1 and the model's rows from 0. When the current row is itself
        // the error row, two colours compete for it and the check is skipped.
        const int current = page.currentRow() - 1;
        if (current != error)
            QCOMPARE(page.data(page.index(current, 3), Qt::BackgroundRole).value<QColor>(),
                     panel::kCurrentRowColour);

        // Esc ends the run.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() handles the key before it returns, so the end callback has already run when
        // the flag is read.
        QApplication::sendEvent(&screen, &esc);
        QVERIFY(s.ended);
    }

    // The minute timer reloads the page showing, only while the work date is today.
    void timerRefreshesTodayOnly() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        screen.workDate().setDate(kYesterday);
        screen.leaveWorkDate();
        // Taken after the date change, so that a load caused by the change itself is not put down
        // to the ticks.
        int loads = s.loads();
        screen.tick();
        screen.tick();
        QCOMPARE(s.loads(), loads);

        screen.workDate().setDate(kToday);
        screen.leaveWorkDate();
        loads = s.loads();
        screen.tick();
        QCOMPARE(s.loads(), loads + 1);
        QVERIFY(!s.countsShown());
        screen.clickPage(2);
        QVERIFY(s.countsShown());
        screen.tick();
        // Counted from the base n: the first tick makes n + 1, the click on page 2 n + 2 and this
        // tick n + 3.
        QCOMPARE(s.loads(), loads + 3);
        QVERIFY(s.countsShown()); // page 2 was reloaded, not page 1
        // The caption follows the page: 실시간 on page 2, 계량공정 on page 1.
        QCOMPARE(s.station.window()->windowTitle(),
                 QStringLiteral("솔내레미콘 판넬현황 시스템(실시간)  1호기"));
    }

    // The work date takes a typed day as typed (select all, type over it) and reloads the
    // page in front for it; page 2 in front shows the new day's loads, counts and all. An
    // impossible date is refused under the screen's title and loads nothing.
    void typedWorkDateReloadsThePageInFront() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        s.station.window()->show();
        screen.clickPage(2);
        const auto typeDate = [&](const QString& text) {
            DateField& field = screen.workDate();
            field.setFocus();
            QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(&field, text);
            QTest::keyClick(&field, Qt::Key_Return);
        };
        typeDate("2024.03.05");
        QCOMPARE(screen.workDate().date(), kYesterday);
        QVERIFY(screen.page2().rowCount() > 0);
        QCOMPARE(screen.page2().index(0, 0).data().toString(), QStringLiteral("2024.03.05"));
        QVERIFY(s.countsShown());
        QVERIFY(s.label("batchCount").toInt() > 0);

        s.dialogs.clear();
        const int loads = s.loads();
        typeDate("2024.13.45");
        QCOMPARE(s.loads(), loads);
        QCOMPARE(screen.workDate().text(), QStringLiteral("2024.03.05"));
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown().front().title, PanelScreen::kCaption);
    }

    // A new unit while page 2 shows: page 1's data of that unit, the counts hidden, page 2's
    // rows kept until it is loaded again.
    void unitChangeOnPage2ReloadsPage1() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        screen.workDate().setDate(kYesterday);
        screen.clickPage(2);
        const int page2Rows = screen.page2().rowCount();
        QVERIFY(page2Rows > 0);
        QVERIFY(s.countsShown());
        // Kept to show below that the total label really changed with the unit.
        const QString page2Total = s.label("totalM3");

        // The choice is an index from 0, so 1 means unit 2.
        screen.chooseUnit(1);
        QCOMPARE(s.station.state().v_bp, 2);
        QVERIFY(!s.countsShown());
        QCOMPARE(screen.page2().rowCount(), page2Rows);
        // Worked out straight from unit 2's gubun 1 records, independently of the screen's own
        // reading.
        const double unit2Total =
            scalar(m_work, "select sum(m3) from ds1000000 where date = ? and bp = 2 and gubun = 1",
                   {kYesterday})
                .toDouble();
        QCOMPARE(s.label("totalM3"), QString::number(unit2Total, 'f', 2));
        // If both units had the same volume, a label left over from unit 1 would pass the check
        // above.
        QVERIFY(s.label("totalM3") != page2Total);
        QVERIFY(s.station.window()->windowTitle().endsWith(QStringLiteral(" 2호기")));
        // The same choice again changes nothing.
        const int loads = s.loads();
        screen.chooseUnit(1);
        QCOMPARE(s.loads(), loads);
    }

    // F8 on a day without loads says so; on yesterday it opens the error charts over the
    // screen, and a clicked out-of-band point brings page 1 to that load's error row.
    void errorChartsSelectTheLoad() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        screen.workDate().setDate(QDate(2024, 3, 1));
        screen.leaveWorkDate();
        s.dialogs.clear();
        QTest::keyClick(&screen, Qt::Key_F8);
        QCOMPARE(s.dialogs.shown().size(), 1);
        QCOMPARE(s.dialogs.shown().front().title, QStringLiteral("오차 차트"));

        screen.workDate().setDate(kYesterday);
        screen.leaveWorkDate();
        screen.clickPage(2);
        QTest::keyClick(&screen, Qt::Key_F8);
        const auto windows = screen.findChildren<charts::ChartWindow*>();
        QCOMPARE(windows.size(), 1);
        QCOMPARE(windows[0]->chartCount(), 2);
        QScatterSeries* outside = nullptr;
        for (QAbstractSeries* series : windows[0]->view(0).chart()->series())
            if (series->name() == QStringLiteral("허용범위 밖"))
                outside = qobject_cast<QScatterSeries*>(series);
        QVERIFY(outside && outside->count() > 0); // the demo day has loads outside their bands
        emit outside->clicked(outside->at(0));
        QCOMPARE(screen.findChild<QTabWidget*>("pages")->currentIndex(), 0);
        auto* grid = screen.findChild<QTableView*>("grid1");
        const int row = grid->currentIndex().row();
        QVERIFY(row >= 0);
        const panel::DayRow& chosen =
            s.station.panelSession()->page1().rows.at(static_cast<std::size_t>(row));
        QCOMPARE(chosen.kind(), panel::RowKind::Error);
        bool outOfBand = false;
        for (panel::BatchRecordMaterial m : panel::chartedMaterials())
            outOfBand = outOfBand || panel::outsideBand(m, chosen.amounts.kg(m));
        QVERIFY(outOfBand);
        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!screenshots.isEmpty()) {
            windows[0]->resize(1300, 760);
            auto* tabs = windows[0]->findChild<QTabWidget*>();
            for (const auto& [tab, name] :
                 {std::pair(0, "panel-errors-by-material.png"), {1, "panel-errors-timeline.png"}}) {
                tabs->setCurrentIndex(tab);
                QVERIFY(windows[0]->grab().save(QDir(screenshots).filePath(name)));
            }
        }
        windows[0]->close();
    }

    // Page 2 and its counts against the database: the day's volume and last batch number,
    // and one row per load outside its bands, each with a flagged cell.
    void page2CountsAndFlags() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        screen.workDate().setDate(kYesterday);
        // Changing page after setDate() is enough to load the new date; leaveWorkDate() is not
        // called here.
        screen.clickPage(2);
        const QVariantList day{kYesterday};
        const double total =
            scalar(m_work, "select sum(m3) from ds1000000 where date = ? and bp = 1 and gubun = 1", day)
                .toDouble();
        // The day's last batch is the latest by time, with the batch number deciding between equal
        // times.
        const QString lastBno = scalar(m_work,
                                       "select bno from ds1000000 where date = ? and bp = 1 and gubun = 1 "
                                       "order by time desc, bno desc",
                                       day)
                                    .toString();
        QCOMPARE(s.label("totalM3"), QString::number(total, 'f', 2));
        // The number is read without its padding and leading zeros, so a text like " 0117 " shows
        // as 117.
        QCOMPARE(s.label("batchCount"), QString::number(lastBno.trimmed().toInt()));
        // Both count loads, not materials: a load with W1 at +1.7 and C1 at -1.1 is one row and
        // adds one to the count.
        QCOMPARE(s.label("errorCount"), QString::number(screen.page2().rowCount()));
        panel::Page2Model& page = screen.page2();
        for (int r = 0; r < page.rowCount(); ++r) {
            // A load inside every band is deleted from the error table, so a row without a flagged
            // cell should not be listed here.
            bool flagged = false;
            for (int c = 7; c < page.columnCount(); ++c)
                flagged = flagged || page.outside(r, c);
            QVERIFY2(flagged, qPrintable(page.data(page.index(r, 1), Qt::DisplayRole).toString()));
        }
        // Loading page 2 also writes its two tables into the work folder's excel directory.
        QVERIFY(QFile::exists(QDir(m_work).filePath("excel/EXCHUL.dbf")));
        QVERIFY(QFile::exists(QDir(m_work).filePath("excel/OCHA_DISP1.dbf")));
        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!screenshots.isEmpty()) {
            QDir().mkpath(screenshots);
            QVERIFY(s.station.window()->grab().save(QDir(screenshots).filePath("panel-page2.png")));
            screen.clickPage(1);
            QVERIFY(s.station.window()->grab().save(QDir(screenshots).filePath("panel-page1.png")));
        }
    }

    // The batch whose set record is missing counts as 0 set and stands out with a tip.
    void missingSetRecordIsMarked() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        screen.workDate().setDate(kYesterday);
        screen.leaveWorkDate();
        panel::Page1Model& page = screen.page1();
        // The time alone does not single out the batch, since summary rows can carry it too.
        // Column 2 holds the batch number, which is empty on an error row, so a text there is
        // required as well.
        int marked = -1;
        for (int r = 0; r < page.rowCount(); ++r)
            if (page.data(page.index(r, 1), Qt::DisplayRole).toString() == m_missingTime &&
                page.data(page.index(r, 2), Qt::DisplayRole).toString() != QString())
                marked = r;
        QVERIFY(marked >= 0);
        // Moves the current-row mark to the first row, so that its pink cannot take the place of
        // the colour expected on the marked row.
        page.setCurrentRow(1);
        QCOMPARE(page.data(page.index(marked, 0), Qt::BackgroundRole).value<QColor>(),
                 panel::kSetMissingColour);
        QVERIFY(page.data(page.index(marked, 0), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("설정 기록 없음")));
        // A row with its set record in place has no tip, so the tip does tell the two apart.
        QVERIFY(page.data(page.index(0, 0), Qt::ToolTipRole).isNull());

        // Page 2 lists its load (the set sum lacks the batch) and says why.
        screen.clickPage(2);
        panel::Page2Model& errors = screen.page2();
        // Looks for the load by the model's own flag, because page 2 has one row per load and not
        // the single batch.
        int load = -1;
        for (int r = 0; r < errors.rowCount(); ++r)
            if (errors.setMissing(r)) load = r;
        QVERIFY(load >= 0);
        QCOMPARE(errors.data(errors.index(load, 1), Qt::BackgroundRole).value<QColor>(),
                 panel::kSetMissingColour);
        QVERIFY(errors.data(errors.index(load, 0), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("설정 기록 없음")));
    }

    // Every print asks first; No changes nothing and leaves the timer running. Yes on the
    // error-rate print stops the timer for the preview, reloads page 1 and starts it again.
    void printQuestions() {
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        const struct {
            void (PanelScreen::*press)();
            test::Shown question;
        } prints[] = {
            {&PanelScreen::pressDayPrint, {"인쇄하시겠습니까?", "인쇄 확인", Icon::Question, true}},
            {&PanelScreen::pressRawMaterialPrint, {"인쇄하시겠습니까?", "인쇄 확인", Icon::Question, true}},
            {&PanelScreen::pressErrorRatePrint,
             {"오차율인쇄하시겠습니까?", "인쇄 확인", Icon::Question, true}},
            {&PanelScreen::pressCustomerPrint, {"인쇄하시겠습니까?", "인쇄 확인", Icon::Question, true}},
            {&PanelScreen::pressCustomerPrintBothUnits,
             {"1호기+2호기 거래처별 인쇄하시겠습니까?\r※네개 판넬 데이터 취합에 시간이 걸립니다※", "인쇄확인",
              Icon::Question, true}},
        };
        for (const auto& print : prints) {
            s.dialogs.clear();
            s.dialogs.answer(false);
            (screen.*print.press)();
            QCOMPARE(s.dialogs.shown(), QList<test::Shown>{print.question});
            QVERIFY(screen.timer().isActive());
        }
        QCOMPARE(s.loads(), 0);
        QCOMPARE(s.station.state().hogi_prt, 0);

        // Yes: the day collector writes octempSv and opens it as s_chul, the preview opens
        // maximized with the timer stopped; closing it reloads page 1; s_chul is closed.
        const QString dayTable = QDir(m_work).filePath("octempSv.dbf");
        QFile::remove(dayTable);
        s.dialogs.clear();
        s.dialogs.answer(true);
        bool timerWhilePreview = true;
        bool maximized = false;
        QTimer::singleShot(300, [&] {
            QWidget* preview = QApplication::activeModalWidget();
            timerWhilePreview = screen.timer().isActive();
            maximized = preview && preview->isMaximized();
            if (preview) preview->close();
        });
        screen.pressErrorRatePrint();
        QVERIFY(!timerWhilePreview);
        QVERIFY(maximized);
        QVERIFY(screen.timer().isActive());
        QCOMPARE(s.loads(), 2); // the error-rate data, then page 1
        QVERIFY(QFile::exists(QDir(m_work).filePath("excel/ocha_chul.dbf")));
        QVERIFY(s.station.state().cnt_bat > 0);
        QVERIFY(QFile::exists(dayTable));
        QCOMPARE(s.station.panelSession()->context().workingTables->slotOf(u"s_chul"_qs), 0);
    }

    // A read that fails: its words on the status line, the grid empty, the screen up.
    void failedReadOnTheStatusLine() {
        QVERIFY(!scalar(m_work, "alter table ds1000000 rename to ds_elsewhere", {}).isValid());
        Station s(m_work);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PanelScreen& screen = s.screen();
        QVERIFY2(screen.statusText().endsWith(QStringLiteral(" 읽기 실패")), qPrintable(screen.statusText()));
        QCOMPARE(screen.page1().rowCount(), 0);
        screen.workDate().setDate(kYesterday);
        screen.clickPage(2);
        // Page 2's failure is told on the first line too, for its own day; the second is cleared.
        QVERIFY2(screen.statusText().contains(QStringLiteral(" 2024.03.05 ")) &&
                     screen.statusText().endsWith(QStringLiteral(" 읽기 실패")),
                 qPrintable(screen.statusText()));
        QCOMPARE(screen.secondStatusText(), QString());
        QCOMPARE(screen.page2().rowCount(), 0);
        QVERIFY(s.dialogs.shown().isEmpty());
        QVERIFY(!s.ended);
        QVERIFY(!scalar(m_work, "alter table ds_elsewhere rename to ds1000000", {}).isValid());
    }
};

QTEST_MAIN(PanelScreenTest)
#include "tst_panel_screen.moc"
