/*
 * Runs whole stations on a demo plant folder and checks the change log window, from the edits that
 * fill it to its filters and the workbook it exports. Each test builds its own Station, whose
 * clock stands still and whose dialogs are answered by script, so times, file names and messages
 * can be compared exactly. The folder is made once in initTestCase and shared, so the changes one
 * test logs are still there for the next. An answer has to be queued before the press that raises
 * the question.
 */
#include "basedata/change_log_window.h"
#include "basedata/mix_design_editor_view.h"
#include "basedata/super_screen.h"
#include "basedata/tolerance_editor_view.h"
#include "platform/core/clock.h"
#include "platform/core/os_user.h"
#include "platform/core/random.h"
#include "platform/ui/date_field.h"
#include "qc/qc_screen.h"
#include "shell/change_log.h"
#include "sim/demo_folder.h"
#include "station/main_window.h"
#include "station/plant_room_tools.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/no_update.h"
#include "support/scripted_dialogs.h"
#include "support/xlsx_files.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tovrel;
using Tool = PlantRoomTools::Tool;

namespace {

// The demo data, the station's clock, the expected log times, the export's file name and the date
// range in its title all follow from this day.
const QDate kToday{2024, 3, 6};

// The order of the members matters: station is built from the ones above it, so it must be
// initialised after them and is destroyed before them.
struct Station {
    test::ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(kToday, QTime(10, 0))};
    SeededRandom random{3};
    test::NoUpdate updates;
    QTemporaryDir locks;
    QcStation station;

    Station(const QString& work, StationServices::Screen screen)
        : station({work, dialogs, clock, random, &updates, nullptr, locks.path(), [](int) {}, screen}) {}
};

// Reads through the grid's own model, so rows and columns are the ones the window shows after
// filtering.
QString cell(const basedata::ChangeLogWindow& window, int row, int column) {
    const QAbstractItemModel* model = window.grid().model();
    return model->data(model->index(row, column)).toString();
}

} // namespace

class ChangeLogStationTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_work;

private slots:
    void initTestCase() {
        m_work = m_dir.filePath("plant");
        sim::makeDemoFolder(test::demoOptions(m_work, kToday));
    }

    // The plant room switches unit 1's print mode on the basic-data screen; its log window
    // shows each switch with the station, the user and the time, filters them, and exports
    // what it shows.
    void plantRoomSeesItsChanges() {
        Station s(m_work, StationServices::Screen::PanelStatus);
        // QCOMPARE leaves the test when it fails, so plantRoomTools() is dereferenced only on a
        // station that runs.
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        PlantRoomTools& tools = *s.station.plantRoomTools();
        auto* screen = dynamic_cast<basedata::SuperScreen*>(tools.open(Tool::BasicData));
        QVERIFY(screen);
        screen->pressPrintMode(false); // to the weighed values: nothing asked
        // Queued first, because the question is raised and answered while pressPrintMode runs.
        s.dialogs.answer(true);
        screen->pressPrintMode(true);
        // The count covers both presses, so one dialog also proves that the first press asked
        // nothing.
        QCOMPARE(s.dialogs.shown().size(), 1);
        QVERIFY(s.dialogs.shown()[0].question);
        screen->close();

        auto* window = dynamic_cast<basedata::ChangeLogWindow*>(tools.open(Tool::ChangeLog));
        QVERIFY(window);
        QVERIFY(window->isWindow());
        // Checks the model now and again at each signal it emits, so the filtering further down is
        // covered too.
        QAbstractItemModelTester tester(window->grid().model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(window->grid().model()->rowCount(), 2);
        // Time, station, user, table, key, field, old value, new value. The first switch took prt
        // from 1 to 0; the second row, checked by its last two cells, shows the way back. Both
        // carry the same time, as the clock does not move.
        const QStringList first{"2024.03.06 10:00:00",
                                stationName("생산실"),
                                osUserName(),
                                "etc1",
                                "법인코드=159, 공장코드=001",
                                "prt",
                                "1",
                                "0"};
        for (int column = 0; column < first.size(); ++column)
            QCOMPARE(cell(*window, 0, column), first[column]);
        QCOMPARE(cell(*window, 1, 6), QStringLiteral("0"));
        QCOMPARE(cell(*window, 1, 7), QStringLiteral("1"));
        // Read-only is checked on both sides: the model offers no editable cell, and the view
        // starts no edit.
        QVERIFY(!(window->grid().model()->flags(window->grid().model()->index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(window->grid().editTriggers(), QAbstractItemView::NoEditTriggers);

        // Filters: the table, a key text, the days.
        auto* table = window->findChild<QComboBox*>("table");
        QCOMPARE(table->count(), 2); // (전체), etc1
        table->setCurrentIndex(1);
        window->findChild<QPushButton*>("query")->click();
        QCOMPARE(window->grid().model()->rowCount(), 2);
        // The key box looks for a part of the key. Neither row holds "code=12", while the text set
        // next is only the end of "법인코드=159, 공장코드=001" and matches both.
        window->findChild<QLineEdit*>("key")->setText("code=12");
        window->findChild<QPushButton*>("query")->click();
        QCOMPARE(window->grid().model()->rowCount(), 0);
        window->findChild<QLineEdit*>("key")->setText("공장코드=001");
        // The key matches again here, so the empty result comes from the end day alone, which lies
        // one day before the changes.
        window->findChild<DateField*>("to")->setDate(kToday.addDays(-1));
        window->findChild<QPushButton*>("query")->click();
        QCOMPARE(window->grid().model()->rowCount(), 0);
        window->findChild<DateField*>("to")->setDate(kToday);
        window->findChild<QPushButton*>("query")->click();
        QCOMPARE(window->grid().model()->rowCount(), 2);

        // Drops the print mode question, so that texts() holds nothing but the export's message.
        // The filters stay set, since the export's title names them.
        s.dialogs.clear();
        window->findChild<QPushButton*>("export")->click();
        // Drive C is a folder inside the working folder, and the file name carries the fixed
        // clock's date and time. The message counts the two changes, not the title and heading
        // rows.
        const QString path = QDir(m_work).filePath("drives/c/excel/변경기록_20240306_100000.xlsx");
        QCOMPARE(s.dialogs.texts(), (QStringList{"2건을 저장했습니다.\r" + QDir::toNativeSeparators(path)}));
        // Four rows are read: the title, the headings and the two changes, found below at indexes
        // 0 to 3.
        const test::PythonResult read = test::runOpenpyxl(QStringLiteral(R"(
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([list(r) for r in ws.iter_rows(min_row=1, max_row=4, max_col=8, values_only=True)]))
)"),
                                                          {path});
        // QSKIP leaves the function, so without openpyxl neither the workbook nor the picture part
        // is run; the window has been checked by then.
        if (!read.available) QSKIP("openpyxl is not installed");
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        const QJsonArray rows = read.value.toArray();
        // The test never sets the first day, so 2024.02.29 is the window's own choice: seven days,
        // counting both ends, in a leap year.
        QCOMPARE(rows.at(0).toArray().at(0).toString(),
                 QStringLiteral("변경 기록 2024.02.29 ~ 2024.03.06, 테이블 etc1, 키 \"공장코드=001\""));
        QCOMPARE(rows.at(1).toArray().at(6).toString(), QStringLiteral("이전 값"));
        QCOMPARE(rows.at(2).toArray().at(3).toString(), QStringLiteral("etc1"));
        // toString() gives an empty string for a JSON number, so this also proves that the value
        // was written as text.
        QCOMPARE(rows.at(3).toArray().at(7).toString(), QStringLiteral("1"));

        window->close();
        // What follows runs only with the variable set, and it adds further changes to the shared
        // folder.
        const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (folder.isEmpty()) return;
        // For the picture: a design and a tolerance changed on the basic-data screen too.
        auto* again = dynamic_cast<basedata::SuperScreen*>(tools.open(Tool::BasicData));
        QVERIFY(again);
        basedata::MixDesignEditorView& mix = again->mixDesigns();
        mix.grid().setCurrentIndex(mix.grid().model()->index(0, 3));
        mix.entryBox(basedata::MixDesignEditor::W1).setText("171.5");
        mix.entryBox(basedata::MixDesignEditor::A1).setText("2.4");
        s.dialogs.answer(true);
        mix.pressChange();
        QAbstractItemModel* tolerances = again->tolerances().toleranceGrid().model();
        QVERIFY(tolerances->setData(tolerances->index(0, 0), "2.5", Qt::EditRole));
        s.dialogs.answer(true);
        again->tolerances().pressUpdateTolerances();
        again->close();
        auto* shown = dynamic_cast<basedata::ChangeLogWindow*>(tools.open(Tool::ChangeLog));
        QVERIFY(shown);
        // The two print mode switches plus one row for each value changed above: W1, A1 and the
        // tolerance, 2 + 3 = 5.
        QCOMPARE(shown->grid().model()->rowCount(), 5);
        shown->resize(1100, 360);
        QDir().mkpath(folder);
        QVERIFY(shown->grab().save(QDir(folder).filePath("change-log.png")));
        shown->close();
    }

    // The QC station reaches the same window from the 변경기록 button of its screen.
    void qcStationOpensTheWindow() {
        Station s(m_work, StationServices::Screen::Qc);
        QCOMPARE(s.station.start(), QcStation::Started::Running);
        s.station.screen()->findChild<QToolButton*>("changeLog")->click();
        // The window is no QObject class of its own: found by its name among the windows.
        QWidget* window = nullptr;
        // The button just clicked bears the same object name, so isWindow() is what picks out the
        // window.
        for (QWidget* widget : s.station.window()->findChildren<QWidget*>("changeLog"))
            if (widget->isWindow()) window = widget;
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("변경 기록"));
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        // Opening the log raises neither a question nor a message.
        QVERIFY(s.dialogs.shown().isEmpty());
        window->close();
    }
};

QTEST_MAIN(ChangeLogStationTest)
#include "tst_change_log_station.moc"
