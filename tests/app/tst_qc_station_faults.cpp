#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "platform/db/statement.h"
#include "qc/export_file_name.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_screen.h"
#include "qc/qc_session.h"
#include "shell/schema.h"
#include "shell/update_source.h"
#include "sim/demo_folder.h"
#include "station/main_window.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tovrel;
using Grid = qc::QcGridModel;
using test::Shown;

namespace {

struct Ended {
    int code;
};

class NoUpdate final : public UpdateSource {
public:
    double publishedVersion(const QString&, const QString&, const QString&) override { return 0; }
};

// A demo plant folder of its own for each test; `silo` or `qc` moves that database's file
// out of reach (a folder that does not exist) in the settings.
QString demoFolder(const QTemporaryDir& dir, const QString& unreachable = {}) {
    const QString work = dir.filePath("plant");
    sim::makeDemoFolder(test::demoOptions(work, QDate::currentDate()));
    if (!unreachable.isEmpty()) {
        QFile ini(QDir(work).filePath("tovrel.ini"));
        if (!ini.open(QIODevice::ReadOnly)) return {};
        QString text = QString::fromUtf8(ini.readAll());
        ini.close();
        text.replace("[" + unreachable + "]\nsqlite=data/", "[" + unreachable + "]\nsqlite=away/");
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        ini.write(text.toUtf8());
    }
    return work;
}

// Brings the database file that was out of reach to where the settings look for it.
bool bringBack(const QString& work, const QString& database) {
    QDir(work).mkpath("away");
    return QFile::copy(QDir(work).filePath("data/" + database + ".sqlite"),
                       QDir(work).filePath("away/" + database + ".sqlite"));
}

// The real station on a folder, started, with the messages recorded.
struct RunningStation {
    explicit RunningStation(const QString& work)
        : station({work, dialogs, clock, random, &updates, nullptr, locks.path(),
                   [](int code) { throw Ended{code}; }}) {
        started = station.start() == QcStation::Started::Running;
        station.setOnEnd([this] { ++ended; });
    }

    qc::QcScreen& screen() { return *station.screen(); }
    Grid& model() { return screen().model(); }
    db::Connection silo() { return station.connections().connection(station.state().nhnd2); }
    db::Connection qcDb() { return station.connections().connection(station.state().nhnd); }

    // The last day with production (the plant may rest on a Sunday).
    bool loadADay() {
        for (int back = 0; back < 3 && model().rowCount() == 0; ++back) {
            screen().dateField().setDate(QDate::currentDate().addDays(-back));
            screen().pressProductionQuery();
        }
        return model().rowCount() > 0;
    }
    bool type(int row, int column, const QVariant& value) {
        return model().setData(model().index(row, column), value, Qt::EditRole);
    }
    QString cell(int row, int column) {
        return model().data(model().index(row, column), Qt::DisplayRole).toString();
    }

    // Opens the cell's editor as a key press does, types `keys`, and leaves with Enter.
    QString typeInEditor(int row, int column, const QString& keys, bool clearFirst = false) {
        QTableView& grid = screen().grid();
        grid.setCurrentIndex(model().index(row, column));
        grid.edit(grid.currentIndex());
        auto* editor = grid.findChild<QLineEdit*>();
        if (!editor) return QStringLiteral("(no editor)");
        // A cell of the frozen columns is edited where it is seen, not under them.
        auto* frozen = grid.findChild<QTableView*>("frozenColumns");
        if ((column < Grid::kFrozenColumns) != (frozen && frozen->isAncestorOf(editor)))
            return QStringLiteral("(editor in the wrong view)");
        if (clearFirst) editor->clear();
        QTest::keyClicks(editor, keys);
        const QString typed = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return typed;
    }

    // The copy rows of the first truck and the n28t of its batch records.
    QList<double> copyOfFirstTruck() {
        const TruckRowKey key = firstTruck();
        QSqlQuery rows =
            db::execute(silo(),
                        "SELECT n28t FROM " + writtenCopyTable(silo().dialect, station.state().panbpdb) +
                            " WHERE date = ? AND time = ? AND bp = 1",
                        {key.date, key.time});
        QList<double> out;
        while (rows.next())
            out.append(rows.value(0).toDouble());
        return out;
    }
    QList<QVariant> batchRecordsOfFirstTruck() {
        const TruckRowKey key = firstTruck();
        QSqlQuery rows =
            db::execute(qcDb(), "SELECT n28t FROM ds1000000 WHERE date = ? AND time = ? AND bp = 1",
                        {key.date, key.time});
        QList<QVariant> out;
        while (rows.next())
            out.append(rows.value(0));
        return out;
    }
    struct TruckRowKey {
        QDate date;
        QString time;
    };
    TruckRowKey firstTruck() { return firstTruckAt(0); }
    TruckRowKey firstTruckAt(std::size_t row) {
        const qc::TruckRow& truck = station.session()->rows().at(row);
        return {truck.date, truck.time.trimmed()};
    }

    test::ScriptedDialogs dialogs;
    FixedClock clock{QDateTime(QDate::currentDate(), QTime(10, 0))};
    SeededRandom random{3};
    NoUpdate updates;
    QTemporaryDir locks;
    QcStation station;
    bool started = false;
    int ended = 0;
};

} // namespace

class TestQcStationFaults : public QObject {
    Q_OBJECT
private slots:
    // A silo that could not be reached at start: the save writes nothing and names the silo;
    // once the silo is back, the next save opens the connections again and writes.
    void saveWithTheSiloDown() {
        QTemporaryDir dir;
        const QString work = demoFolder(dir, "silo");
        RunningStation run(work);
        QVERIFY(run.started);
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(run.dialogs.shown().first().title, QStringLiteral("서버연결실패(2) 작업중지"));
        QVERIFY(run.loadADay());
        run.dialogs.clear();
        QVERIFY(run.type(0, Grid::Test28, 27.0));
        run.screen().pressSave();

        QCOMPARE(run.dialogs.shown().size(), 1);
        const Shown shown = run.dialogs.shown().first();
        QCOMPARE(shown.title, QStringLiteral("작업중지(6)"));
        QVERIFY2(shown.text.startsWith(QStringLiteral("사일로 데이터베이스에 연결할 수 없습니다: 서버 ") +
                                       QDir(work).filePath("away/silo.sqlite")),
                 qPrintable(shown.text));
        QVERIFY2(run.screen().text().endsWith(QStringLiteral(" 배치 업데이트 실패(6)")),
                 qPrintable(run.screen().text()));
        for (const QVariant& n28t : run.batchRecordsOfFirstTruck())
            QVERIFY(n28t.isNull());

        QVERIFY(bringBack(work, "silo"));
        run.dialogs.clear();
        run.screen().pressSave();
        QVERIFY2(run.dialogs.shown().isEmpty(), qPrintable(run.dialogs.texts().join(" | ")));
        QVERIFY2(run.screen().text().endsWith(QStringLiteral("1건 업데이트 작업 완료.")),
                 qPrintable(run.screen().text()));
        QCOMPARE(run.copyOfFirstTruck(), QList<double>{27.0});
        QCOMPARE(run.ended, 0);
    }

    // A QC database that could not be reached at start: F5 runs the query, which fails under
    // its own title with the connection's sentence, and 품목명 does not end the run; once the
    // file is back, the next query loads the day.
    void queryWithTheQcDatabaseDown() {
        QTemporaryDir dir;
        const QString work = demoFolder(dir, "qc");
        RunningStation run(work);
        QVERIFY(run.started);
        QCOMPARE(run.dialogs.shown().first().title, QStringLiteral("서버연결실패(1) 작업중지"));
        run.dialogs.clear();
        QTest::keyClick(&run.screen().grid(), Qt::Key_F5);
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(run.dialogs.shown().first().title, QStringLiteral("작업중지(헤더)"));
        QVERIFY(run.dialogs.shown().first().text.startsWith(
            QStringLiteral("QC 데이터베이스에 연결할 수 없습니다")));
        QCOMPARE(run.model().rowCount(), 0);
        // 품목명 says the same under its own title and the run goes on.
        run.dialogs.clear();
        run.screen().findChild<QPushButton*>("itemNames")->click();
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(run.dialogs.shown().first().title, QStringLiteral("작업중지(3)"));
        QCOMPARE(run.ended, 0);

        QVERIFY(bringBack(work, "qc"));
        run.dialogs.clear();
        QVERIFY(run.loadADay());
        QVERIFY2(run.dialogs.shown().isEmpty(), qPrintable(run.dialogs.texts().join(" | ")));
        QCOMPARE(run.station.state().connck, 0);
    }

    // The copy's delete and its commit are checked like its insert: a refused one stops the
    // save under "작업중지(6)" and the copy written before stays, once.
    void refusedCopyWritesStopTheSave_data() {
        QTest::addColumn<QStringList>("refusal");
        QTest::newRow("delete") << QStringList{"CREATE TRIGGER refuse_delete BEFORE DELETE ON ds1000000 "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"};
        // A deferred foreign key that the insert breaks fails only at COMMIT.
        QTest::newRow("commit") << QStringList{
            "PRAGMA foreign_keys = ON", "CREATE TABLE parent (id INTEGER PRIMARY KEY)",
            "CREATE TABLE child (pid INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)",
            "CREATE TRIGGER break_commit AFTER INSERT ON ds1000000 BEGIN INSERT INTO child VALUES (999); "
            "END"};
    }
    void refusedCopyWritesStopTheSave() {
        QFETCH(QStringList, refusal);
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        QVERIFY(run.type(0, Grid::Test28, 27.0));
        run.screen().pressSave();
        QCOMPARE(run.copyOfFirstTruck(), QList<double>{27.0});

        for (const QString& statement : refusal)
            (void)db::execute(run.silo(), statement);
        QVERIFY(run.type(0, Grid::Test28, 30.0));
        run.dialogs.clear();
        run.screen().pressSave();
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(run.dialogs.shown().first().title, QStringLiteral("작업중지(6)"));
        QVERIFY2(run.screen().text().endsWith(QStringLiteral(" 배치 업데이트 실패(6)")),
                 qPrintable(run.screen().text()));
        QCOMPARE(run.copyOfFirstTruck(), QList<double>{27.0});
    }

    // The data-conditions dialog opened with Ctrl+Alt+Y from the real station stays usable
    // while it disables the QC screen, and its 종료 button closes it.
    void dataConditionsDialogStaysUsable() {
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started);
        bool opened = false, enabled = false, screenDisabled = false;
        // Looks for the dialog until its own event loop runs.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            QDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::allWidgets())
                if (auto* found = qobject_cast<QDialog*>(widget); found && found->isVisible()) dialog = found;
            if (!dialog) return;
            watch.stop();
            opened = true;
            enabled = dialog->isEnabled();
            screenDisabled = !run.screen().isEnabled();
            // Its 종료 button, as the user clicks it (a disabled button takes no click).
            if (auto* exit = dialog->findChild<QPushButton*>("exit")) QTest::mouseClick(exit, Qt::LeftButton);
            if (dialog->isVisible())
                dialog->done(QDialog::Rejected); // a locked dialog: end the test, not hang it
        });
        watch.start(20);
        QTest::keyClick(&run.screen(), Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY2(opened, qPrintable(run.dialogs.texts().join(" | ")));
        QVERIFY(screenDisabled);
        QVERIFY(enabled);
        QVERIFY(run.screen().isEnabled());
    }

    // The grid's editors take what the column holds: letters, a sign, a third decimal and
    // more digits than the field has are refused as they are typed; an empty editor leaves
    // the cell empty.
    void gridEditorsRefuseWhatDoesNotFit_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << int(Grid::Test28) << "ab"
                                 << ""
                                 << "";
        QTest::newRow("sign") << int(Grid::Test28) << "-5"
                              << "5"
                              << "5.00";
        QTest::newRow("third decimal") << int(Grid::Test28) << "12.345"
                                       << "12.34"
                                       << "12.34";
        // Cut to the field's five whole digits, then refused as no strength a plant has.
        QTest::newRow("nine digits") << int(Grid::Predicted28) << "123456789"
                                     << "12345"
                                     << "";
        QTest::newRow("panel moisture") << int(Grid::PanelMoisture) << "1234567"
                                        << "123"
                                        << "123.00";
        QTest::newRow("empty stays empty") << int(Grid::Test28) << ""
                                           << ""
                                           << "";
        QTest::newRow("spare text") << int(Grid::Spare1) << "18.5"
                                    << "18.5"
                                    << "18.5";
        // Frozen columns, edited in the frozen part where they are seen.
        QTest::newRow("real moisture") << int(Grid::RealMoisture) << "4.567"
                                       << "4.56"
                                       << "4.56";
    }
    void gridEditorsRefuseWhatDoesNotFit() {
        QFETCH(int, column);
        QFETCH(QString, keys);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        QVERIFY(run.type(1, column,
                         QVariant(column == Grid::Spare1 ? QMetaType::fromType<QString>()
                                                         : QMetaType::fromType<double>())));
        QCOMPARE(run.typeInEditor(1, column, keys), typed);
        QCOMPARE(run.cell(1, column), shown);
        const QVariant stored = run.station.session()->rows()[1].value(Grid::columnName(column));
        QCOMPARE(stored.isNull() || stored.toString().isEmpty(), shown.isEmpty());
    }

    // A value cleared in its editor becomes empty again; a weighed value typed over is marked
    // until it is saved; Enter moves down the column.
    void clearedAndChangedCells() {
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        run.typeInEditor(0, Grid::Test28, "27");
        QCOMPARE(run.cell(0, Grid::Test28), QStringLiteral("27.00"));
        QCOMPARE(run.screen().grid().currentIndex().row(), 1);
        run.typeInEditor(0, Grid::Test28, "", true);
        QCOMPARE(run.cell(0, Grid::Test28), QString());
        QVERIFY(!run.station.session()->rows()[0].n28t);

        const QString weighed = run.cell(0, Grid::G1);
        run.typeInEditor(0, Grid::G1, "9999", true);
        run.typeInEditor(0, Grid::Test28, "27");
        const auto colour = [&](int column) {
            return run.model().data(run.model().index(0, column), Qt::BackgroundRole).value<QColor>();
        };
        QCOMPARE(colour(Grid::G1), Grid::kChangedOther);
        QCOMPARE(colour(Grid::Test28), Grid::kChangedInput);
        QVERIFY(
            run.model().data(run.model().index(0, Grid::G1), Qt::ToolTipRole).toString().contains(weighed));
        run.station.window()->activateWindow(); // shortcuts work in the active window
        QVERIFY(QTest::qWaitForWindowActive(run.station.window()));
        QTest::keyClick(&run.screen().grid(), Qt::Key_S, Qt::ControlModifier); // 저장
        QVERIFY2(run.screen().text().endsWith(QStringLiteral("1건 업데이트 작업 완료.")),
                 qPrintable(run.screen().text()));
        QVERIFY(!run.model().hasChanges());
        QVERIFY(colour(Grid::G1) != Grid::kChangedOther);
    }

    // A number too wide for the work table (one that came in some other way than the editor)
    // stops the save and the export with a message; the station runs on.
    void tooWideForTheWorkTable() {
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        QVERIFY(run.type(0, Grid::Test28, 1.0e9));
        run.dialogs.clear();
        run.screen().pressSave();
        run.screen().pressExport();
        QCOMPARE(run.dialogs.shown().size(), 2);
        for (const Shown& shown : run.dialogs.shown()) {
            QCOMPARE(shown.title, QStringLiteral("작업중지(작업테이블)"));
            QVERIFY2(shown.text.contains(QStringLiteral("n28t")), qPrintable(shown.text));
        }
        for (const QVariant& n28t : run.batchRecordsOfFirstTruck())
            QVERIFY(n28t.isNull());
    }

    // Typed values that are not saved are asked about before 종료 or a query lets them go;
    // No keeps them and the screen.
    void unsavedInputIsAskedAbout() {
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        QVERIFY(run.type(0, Grid::Test28, 27.0));
        run.dialogs.clear();
        run.dialogs.answer(false);
        run.screen().findChild<QPushButton*>("exit")->click();
        run.dialogs.answer(false);
        QTest::keyClick(&run.screen().grid(), Qt::Key_F5);
        QCOMPARE(run.ended, 0);
        QCOMPARE(run.cell(0, Grid::Test28), QStringLiteral("27.00"));
        QCOMPARE(run.dialogs.shown().size(), 2);
        QCOMPARE(run.dialogs.shown().first(),
                 (Shown{"저장하지 않은 입력이 있습니다. 입력한 값을 버리고 계속하시겠습니까?", "입력확인",
                        Icon::Question, true}));

        run.dialogs.answer(true);
        QTest::keyClick(&run.screen().grid(), Qt::Key_Escape);
        QCOMPARE(run.ended, 1);
    }

    // A value typed into a cell whose editor is still open when the clerk queries, saves or
    // picks another date stays in its own row: it is asked about (queries), saved (저장) or
    // kept (date), in a scrolling and in a frozen column, and no view is handed an editor
    // that is not its own.
    void openEditorKeepsWhatWasTyped_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("column");
        for (const char* action : {"F5", "작성조회", "저장", "date"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, spare").arg(action))) << action << int(Grid::Spare1);
            QTest::newRow(qPrintable(QStringLiteral("%1, moisture (frozen)").arg(action)))
                << action << int(Grid::RealMoisture);
        }
    }
    void openEditorKeepsWhatWasTyped() {
        QFETCH(QString, action);
        QFETCH(int, column);
        QTest::failOnWarning(QRegularExpression("does not belong to this view"));
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        run.station.window()->show();
        QTableView& grid = run.screen().grid();
        grid.setCurrentIndex(run.model().index(1, column));
        grid.edit(grid.currentIndex());
        auto* editor = grid.findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "7.5");
        const QModelIndex cell = run.model().index(1, column);
        run.dialogs.clear();

        if (action == "F5" || action == "작성조회") {
            run.dialogs.answer(false); // keep the typed value
            if (action == "F5")
                QTest::keyClick(editor, Qt::Key_F5);
            else
                run.screen().findChild<QPushButton*>("writtenQuery")->click();
            QCOMPARE(run.dialogs.shown().size(), 1);
            QVERIFY(run.dialogs.shown().first().question);
            QVERIFY(run.model().hasChanges());
        } else if (action == "저장") {
            run.screen().pressSave();
            // A moisture alone does not make a row count as entered: it stays typed in.
            QCOMPARE(run.model().hasChanges(), column != Grid::Spare1);
            if (column == Grid::Spare1) {
                const auto key = run.firstTruckAt(1);
                QSqlQuery saved = db::execute(
                    run.qcDb(), "SELECT spare1 FROM ds1000000 WHERE date = ? AND time = ? AND bp = 1",
                    {key.date, key.time});
                QVERIFY(saved.next());
                QCOMPARE(saved.value(0).toString().trimmed(), QStringLiteral("7.5"));
            }
        } else {
            run.screen().dateField().setDate(run.screen().dateField().date().addDays(-1));
            QVERIFY(run.model().hasChanges());
        }
        QCoreApplication::processEvents();
        QCOMPARE(run.model().data(cell, Qt::EditRole).toString(), QStringLiteral("7.5"));
        // No other row took it.
        for (int row = 0; row < run.model().rowCount(); ++row)
            if (row != 1)
                QVERIFY(run.model().data(run.model().index(row, column), Qt::EditRole) != QVariant("7.5"));
    }

    // A missing spreadsheet template is a message naming the file, not the end of the run.
    void missingTemplate() {
        QTemporaryDir dir;
        RunningStation run(demoFolder(dir));
        QVERIFY(run.started && run.loadADay());
        const QString templateFile = run.station.drives().local(qc::kExportTemplate);
        QVERIFY(QFile::remove(templateFile));
        run.dialogs.clear();
        run.screen().pressExport();
        QCOMPARE(run.dialogs.shown().size(), 1);
        QCOMPARE(run.dialogs.shown().first().title, QStringLiteral("작업중지(엑셀)"));
        QVERIFY2(run.dialogs.shown().first().text.contains(QDir::toNativeSeparators(templateFile)),
                 qPrintable(run.dialogs.shown().first().text));
    }
};

QTEST_MAIN(TestQcStationFaults)
#include "tst_qc_station_faults.moc"
