/*
 * Clicks the QC screen's item-names button on a demo plant and checks that a caption saved in the
 * dialog reaches both the grid header and the screen's text. Each data row builds a one-day plant
 * folder, optionally empties its headers table, and starts a QcStation on it with a fixed clock
 * and scripted message dialogs. The click does not return while the modal dialog is open, so a
 * timer queued beforehand fills in and closes the dialog, and the comparisons run after the click
 * returns.
 */
#include "platform/core/clock.h"
#include "platform/core/random.h"
#include "qc/qc_grid_model.h"
#include "qc/qc_screen.h"
#include "shell/update_source.h"
#include "sim/demo_folder.h"
#include "station/qc_station.h"
#include "support/demo_options.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tovrel;

namespace {

class NothingPublished final : public UpdateSource {
public:
    double publishedVersion(const QString&, const QString&, const QString&) override { return 0; }
};

// Thrown by the station's exit callback, so a request to end the program unwinds into the test
// with its code instead of ending the test process.
struct Ended {
    int code;
};

} // namespace

class TestQcStationItemNames : public QObject {
    Q_OBJECT
private slots:
    // The station's 품목명 opens the dialog over the screen on the QC connection; what it
    // saves shows in the captions of the query that follows, also on a plant whose item-names
    // table has no row yet (the save makes it, once the densities are typed in).
    void itemNamesButtonOpensTheDialog_data() {
        QTest::addColumn<bool>("withoutRow");
        QTest::addColumn<QString>("spare4Before");
        QTest::newRow("row") << false << "비고";
        QTest::newRow("no row yet") << true << "";
    }
    void itemNamesButtonOpensTheDialog() {
        QFETCH(bool, withoutRow);
        QFETCH(QString, spare4Before);
        QTemporaryDir dir;
        const QDate today = QDate::currentDate();
        const sim::DemoOptions options = test::demoOptions(dir.filePath("plant"), today, 1);
        sim::makeDemoFolder(options);
        if (withoutRow) {
            {
                // The connection and its query live in this inner block because removeDatabase
                // needs every handle to be gone first. The row is deleted before the station
                // starts, so the station never sees it.
                QSqlDatabase qc = QSqlDatabase::addDatabase("QSQLITE", "emptied");
                qc.setDatabaseName(QDir(options.workdir).filePath("data/qc.sqlite"));
                QVERIFY(qc.open());
                QVERIFY(QSqlQuery(qc).exec("DELETE FROM headers"));
            }
            QSqlDatabase::removeDatabase("emptied");
        }

        // The objects handed to the station are declared before it, so they are destroyed after
        // it.
        test::ScriptedDialogs dialogs;
        FixedClock clock(QDateTime(today, QTime(10, 0, 0)));
        SeededRandom random(3);
        NothingPublished updates;
        QTemporaryDir locks;
        QcStation station({options.workdir, dialogs, clock, random, &updates, nullptr, locks.path(),
                           [](int code) { throw Ended{code}; }});
        QCOMPARE(station.start(), QcStation::Started::Running);
        qc::QcScreen& screen = *station.screen();

        QWidget* dialogParent = nullptr;
        QString shownSpare4;
        // The timer fires inside the dialog's own event loop. Without a modal dialog the lambda
        // returns early, dialogParent stays null and the comparison with the screen fails.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialogParent = dialog->parentWidget();
            shownSpare4 = dialog->findChild<QLineEdit*>("spare4")->text();
            dialog->findChild<QLineEdit*>("spare4")->setText("슬럼프4");
            // A plant without the row has no densities yet, and 0 is no density: typed in.
            for (const char* density : {"s1m", "s2m", "g1m"})
                if (withoutRow) dialog->findChild<QLineEdit*>(density)->setText("2.60");
            dialog->findChild<QPushButton*>("save")->click();
            // Leaving the dialog is what lets the click below return; saving comes first so that
            // the new caption is stored by then.
            dialog->findChild<QPushButton*>("exit")->click();
        });
        screen.findChild<QPushButton*>("itemNames")->click();

        QCOMPARE(dialogParent, &screen);
        QCOMPARE(shownSpare4, spare4Before);
        QCOMPARE(dialogs.texts(), QStringList{"항목명 업데이트 완료."});
        QCOMPARE(
            screen.model().headerData(qc::QcGridModel::Spare4, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("슬럼프4"));
        QVERIFY2(screen.text().contains(QStringLiteral(" 일자 조회 작업종료\r")), qPrintable(screen.text()));
        station.cleanUp();
    }
};

QTEST_MAIN(TestQcStationItemNames)
#include "tst_qc_station_item_names.moc"
