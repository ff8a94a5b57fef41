/*
 * Tests the panel screen's printing from end to end on a generated demo plant: the day print
 * dialog, page ranges, the customer form for one and for both units, and the raw-material preview.
 * The plant folder is built once and then shared, so files one test writes stay for the next. Four
 * of the tests start a whole station on it, queue an answer for the question a press will ask,
 * press, then look for the resulting window among the application's top-level widgets. The
 * page-range test needs no station: it collects the rows itself and counts the pages of the PDF
 * that comes out.
 */
#include "panel/collectors.h"
#include "panel/customer_form.h"
#include "panel/day_print_dialog.h"
#include "panel/panel_screen.h"
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/localtable/local_tables.h"
#include "platform/report/report_engine.h"
#include "shell/run_opening.h"
#include "shell/update_source.h"
#include "sim/demo_folder.h"
#include "station/qc_station.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tovrel;

namespace {

const QDate kToday(2024, 3, 6); // a Wednesday of the demo plant

// Answers 0 to any version query without looking anything up, so starting a station depends on
// nothing outside the test.
class NoUpdates final : public UpdateSource {
public:
    double publishedVersion(const QString&, const QString&, const QString&) override { return 0; }
};

// The screenshots the docs show, when TOVREL_SCREENSHOTS names a folder.
void keep(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    // A failing QVERIFY here returns from this helper only; the test is marked failed but its
    // remaining lines still run.
    QVERIFY(widget.grab().save(QDir(folder).filePath(name)));
}

// Finds the first visible top-level widget of the given type. Hidden ones are skipped, so nullptr
// means closed or merely hidden, and the tests use it both to fetch a window and to prove that it
// has gone.
template <class Window> Window* openWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<Window*>(w); window && window->isVisible()) return window;
    return nullptr;
}

// The pages a PDF holds, by Ghostscript.
int pdfPages(const QString& file) {
    QProcess gs;
    // -q keeps the banner out of the output, leaving just the number to parse, and -dNOSAFER lets
    // the PostScript open the file by its path. If Ghostscript cannot run, the empty output parses
    // as 0.
    gs.start("gs", {"-q", "-dNODISPLAY", "-dNOSAFER", "-c",
                    QStringLiteral("(%1) (r) file runpdfbegin pdfpagecount = quit").arg(file)});
    gs.waitForFinished();
    return gs.readAllStandardOutput().trimmed().toInt();
}

// The panel-status station on the demo plant, with the customer prints turned on.
class PanelStation {
public:
    // The fixed clock and the constant seed make the runs repeatable.
    explicit PanelStation(const QString& work)
        : clock(QDateTime(kToday, QTime(17, 0))), random(5),
          station({work, dialogs, clock, random, &updates, nullptr, locks.path(), [](int) {},
                   StationServices::Screen::PanelStatus}) {}

    bool start() { return station.start() == QcStation::Started::Running; }
    // Dereferences the station's screen, so call it only after start() has returned true.
    panel::PanelScreen& screen() { return *station.panelScreen(); }

    // The order of these members matters: station is built from the ones above it, locks.path()
    // included, so it has to come last. Being last, it is also destroyed first, while they still
    // exist.
    test::ScriptedDialogs dialogs;
    FixedClock clock;
    SeededRandom random;
    NoUpdates updates;
    QTemporaryDir locks;
    QcStation station;
};

} // namespace

class TestPanelPrints : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private slots:
    void initTestCase() {
        m_work = m_dir.filePath("plant");
        sim::DemoOptions options;
        options.workdir = m_work;
        options.days = 3;
        options.seed = 11;
        options.today = kToday;
        sim::makeDemoFolder(options);
        // Appended after the folder is made, so the settings already in the file stay. The leading
        // newline keeps the section header off an unfinished last line.
        QFile ini(QDir(m_work).filePath("tovrel.ini"));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("\n[panel]\ncustomer_prints = on\n");
    }

    // Runs after each test and deletes dialogs it left behind, for instance when a failed check
    // returned early. Otherwise openWindow() could find a stale one in the next test.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    // "자료인쇄(A4)": the day's rows collected, the print dialog beside the screen with the
    // report's page count; the screen goes on (its timer runs again).
    void dayPrintOpensTheDialog() {
        PanelStation p(m_work);
        QVERIFY(p.start());
        // Queued before the press, because the press asks its question before it returns.
        p.dialogs.answer(true);
        p.screen().pressDayPrint();
        panel::DayPrintDialog* dialog = openWindow<panel::DayPrintDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("read_day"));
        QCOMPARE(dialog->layout(), QString("ASUPPRT"));
        QVERIFY2(dialog->pageCount() >= 2, qPrintable(p.dialogs.texts().join(" | ")));
        QVERIFY(!dialog->isModal());
        QVERIFY(p.screen().timer().isActive());
        QVERIFY(p.screen().isEnabled());
        QCOMPARE(dialog->findChild<QPushButton*>("exit")->toolTip(),
                 QString("출하관리 프로그램을 끝냄니다."));
        keep(*dialog, "panel-print-dialog.png");
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!openWindow<panel::DayPrintDialog>());
    }

    // The dialog's page range: pages a to b of the report; a 0 in either field prints nothing.
    void pageRange_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("printed");
        QTest::newRow("pages 2 to 3") << 2 << 3 << 2;
        QTest::newRow("0 first") << 0 << 2 << 0;
        QTest::newRow("0 last") << 1 << 0 << 0;
    }
    void pageRange() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, printed);
        RunState state;
        db::Connections connections;
        test::ScriptedDialogs dialogs;
        localtable::LocalTables tables;
        const WorkFolder work(m_work);
        const Settings settings = openSettings(m_work);
        panel::CollectorRun run{
            state,   connections, [&] { openConnections(settings, work, state, connections, dialogs); },
            dialogs, work,        tables};
        // Collects the day before kToday, 2024-03-05, and fills the local table s_chul that the
        // dialog below takes its rows from.
        QVERIFY(panel::파일유무검사(run, kToday.addDays(-1)));
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        report::ReportEngine reports(work, dialogs, clock);
        QTemporaryDir out;
        const QString pdf = out.filePath("printer.pdf");
        // Sends the printing to a PDF, so that the pages can be counted without a printer.
        reports.setPrinterFile(pdf);
        panel::DayPrintDialog dialog(reports, "SUPPRT", report::ReportRows::fromTable(tables.at("s_chul")),
                                     {}, {});
        // The 2 to 3 case needs a report of at least three pages; a shorter one would make its
        // expected count meaningless.
        QVERIFY(dialog.pageCount() >= 3);
        dialog.setPageRange(first, last);
        dialog.pressPrintRange();
        QCOMPARE(dialogs.shown(), QList<test::Shown>{});
        // A range with a 0 may leave no file at all, which counts as 0 pages here.
        QCOMPARE(QFile::exists(pdf) ? pdfPages(pdf) : 0, printed);
        // Prints to the same path again. The count must equal the report's own, so the full print
        // replaces the earlier range instead of adding to it, and a refused range does not block
        // later printing.
        dialog.pressPrintAll();
        QCOMPARE(pdfPages(pdf), dialog.pageCount());
    }

    // "거래처별인쇄": the actual-weighing day, the form beside the disabled screen; its
    // lists, and "종  료" gives the screen back with its timer running.
    void customerForm() {
        PanelStation p(m_work);
        QVERIFY(p.start());
        QPushButton* button = p.screen().findChild<QPushButton*>("customerPrint");
        QVERIFY(button && button->isVisible() && button->isEnabled());
        p.dialogs.answer(true);
        button->click();
        panel::CustomerForm* form = openWindow<panel::CustomerForm>();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("거래처별 동하중"));
        QVERIFY(!p.screen().isEnabled());
        QVERIFY(form->isEnabled());
        // Stays 0 for the single-unit form; the print for both units sets it to 1.
        QCOMPARE(p.station.state().hogi_prt, 0);
        QVERIFY(form->customers().count() >= 3);
        QVERIFY(form->mixes().count() >= 1);
        form->customers().setCurrentIndex(1);
        const localtable::TableData rows = form->selectedRows();
        QVERIFY(rows.rowCount() > 0);
        // Only batch rows: the actual-weighing summary rows carry no customer.
        for (int r = 0; r < rows.rowCount(); ++r)
            QCOMPARE(rows.value(r, u"g5"), QVariant(0.));
        keep(*form, "panel-customer-form.png");
        // Stopped by hand so that the last check proves the exit button started it again, not that
        // it had been running all along.
        p.screen().timer().stop();
        QTest::keyClick(form, Qt::Key_Escape); // ignored
        QVERIFY(form->isVisible());
        form->findChild<QPushButton*>("exit")->click();
        QVERIFY(!openWindow<panel::CustomerForm>());
        QVERIFY(p.screen().isEnabled());
        QVERIFY(p.screen().timer().isActive());
    }

    // "거래처별인쇄(1+2)": the import of both panel servers, the form on both units' rows.
    void bothUnitsForm() {
        PanelStation p(m_work);
        QVERIFY(p.start());
        p.dialogs.answer(true);
        p.screen().pressCustomerPrintBothUnits();
        QCOMPARE(p.dialogs.shown().size(), 1); // the question, nothing else
        QVERIFY(QFile::exists(QDir(m_work).filePath("pdata/ger_da5.dbf")));
        panel::CustomerForm* form = openWindow<panel::CustomerForm>();
        QVERIFY(form);
        QCOMPARE(p.station.state().hogi_prt, 1);
        QCOMPARE(form->customers().itemText(0), QString("0000")); // unit 1's rows
        form->customers().setCurrentIndex(0);
        // Gathers the distinct g5 values in order of first appearance, so the comparison below
        // checks their order as well as the absence of 2.
        QVariantList kinds;
        const localtable::TableData rows = form->selectedRows();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (!kinds.contains(rows.value(r, u"g5"))) kinds << rows.value(r, u"g5");
        // The set-sum and error rows go with their load; the weighed-sum row does not.
        QCOMPARE(kinds, (QVariantList{0., 1., 3.}));
        form->pressExit();
    }

    // "원재료인쇄": the period's totals previewed; a period without production says so.
    void rawMaterials() {
        PanelStation p(m_work);
        QVERIFY(p.start());
        bool previewed = false;
        // Set up before the press because the preview is modal and holds the call until it closes.
        // The timer fires inside the preview's own event loop, notes that it is open and rejects
        // it, which lets pressRawMaterialPrint() return.
        QTimer::singleShot(0, [&previewed] {
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                previewed = true;
                preview->reject();
            }
        });
        p.dialogs.answer(true);
        p.screen().pressRawMaterialPrint();
        QVERIFY(previewed);
        // The question alone was shown, so the period had production to total.
        QCOMPARE(p.dialogs.shown().size(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestPanelPrints)
#include "tst_panel_prints.moc"
