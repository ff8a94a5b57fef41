#include "basedata/data_conditions_dialog.h"
#include "basedata/data_conditions_grid.h"
#include "platform/core/clock.h"
#include "platform/db/statement.h"
#include "platform/localtable/table.h"
#include "platform/paths/work_folder.h"
#include "shell/change_log.h"
#include "shell/local_work_tables.h"
#include "shell/main_screen.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "support/local_table_rows.h"
#include "support/scripted_dialogs.h"
#include "support/test_databases.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::basedata;
using localtable::LocalTables;
using localtable::Table;

namespace {

// Keeps the last state the dialog asked for, so that a case can see the main screen go off and
// come back.
struct FakeMainScreen final : MainScreen {
    bool enabled = true;
    void setScreenEnabled(bool on) override { enabled = on; }
};

// A working folder whose local work tables hold unit 1 with two time bands, the settings
// on the first (the second record's settings are blank), and the QC database that takes
// the change log.
struct Plant {
    // Declared first so that it is destroyed last: the tables are gone before their folder is
    // removed.
    QTemporaryDir dir;
    test::TestDatabase qc{QStringLiteral("sqlite")};
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(7, 45, 0))};
    RunState state;
    LocalTables tables;
    test::ScriptedDialogs dialogs;
    FakeMainScreen mainScreen;

    // The two texts are stored as given, padding and unknown values included, so that a case can
    // choose what the dialog finds at opening.
    Plant(const QString& wqc, const QString& w1w2) {
        LocalWorkTableContents contents;
        contents.법인코드 = state.V_법인코드;
        contents.공장코드 = state.V_공장코드;
        for (UnitBasicData& unit : contents.units) {
            // Two bands make two pp1 records, while the settings go on the first only; that is why
            // a column such as lq1 reads as 70 and a null.
            unit.bands = {TimeBandRow{.time = "0000"}, TimeBandRow{.time = "2400"}};
            unit.settings = PpSettings{.sx = "1", .wqc = wqc, .w1w2 = w1w2, .lq1 = 70, .lq2 = 30, .g1 = 5};
            unit.etc.admult = 2;
        }
        // Writes the files but does not open them through `tables`; that is left to the dialog.
        createLocalWorkTables(data(), contents);
        state.tovrel = &mainScreen;
        for (const QString& statement : schemaStatements(qc.dialect(), SchemaPart::Qc))
            db::execute(qc.connection(), statement);
        state.nhnd = qc.handle();
        // The state now points at the clock and the main screen inside this object, so a Plant has
        // to stay where it was built.
        state.changeAuthor = {QStringLiteral("QC @ test"), QStringLiteral("clerk"), &clock};
    }
    // Reads through the test database's own connection, so it works even after a case has set
    // state.nhnd to -1.
    std::vector<ValueChange> logged() const {
        std::vector<ValueChange> changes;
        for (const ChangeLogEntry& entry : readChangeLog(qc.connection(), {}))
            changes.push_back(entry.change);
        return changes;
    }
    QString data() const { return QDir(dir.path()).filePath("data"); }
    QString pp1() const { return QDir(data()).filePath("pp1.dbf"); }
    QString etc1() const { return QDir(data()).filePath("etc1.dbf"); }
    DataConditionsContext context() { return {tables, state, qc.connections(), work, dialogs, {}}; }
    WorkFolder work{dir.path()};
};

// Finds a column by its caption, so the cases do not depend on column numbers; the grid has the
// one row 0, and an unknown caption gives an invalid index.
QModelIndex gridCell(DataConditionsDialog& dialog, const QString& caption) {
    QAbstractItemModel* model = dialog.grid().model();
    for (int column = 0; column < model->columnCount(); ++column)
        if (model->headerData(column, Qt::Horizontal, Qt::DisplayRole) == caption)
            return model->index(0, column);
    return {};
}

} // namespace

class TestDataConditions : public QObject {
    Q_OBJECT

private slots:
    // The options opened from the stored texts and the texts the exit stores back.
    void optionsRoundTrip_data() {
        QTest::addColumn<QString>("wqc");
        QTest::addColumn<QString>("w1w2");
        QTest::addColumn<QString>("sourceChosen");
        QTest::addColumn<QString>("scaleChosen"); // empty: none
        QTest::addColumn<QString>("storedWqc");
        QTest::addColumn<QString>("storedW1w2");
        QTest::newRow("QC, W1/W2 kept") << "QC"
                                        << "W1/W2"
                                        << "qc"
                                        << "w1w2"
                                        << "QC"
                                        << "W1/W2";
        // The blanks at the end of the stored scale are ignored when the option is chosen, and the
        // exit stores the text without them.
        QTest::newRow("padded W1") << "W1"
                                   << "W1   "
                                   << "water1"
                                   << "w1"
                                   << "W1"
                                   << "W1";
        QTest::newRow("empty wqc is WATER1") << ""
                                             << "W2"
                                             << "water1"
                                             << "w2"
                                             << "W1"
                                             << "W2";
        // Only the exact text QC chooses the qc option, so the lower-case form opens as water1 and
        // is stored back as W1; W3 matches no scale button, and the exit then stores W2.
        QTest::newRow("other wqc, unknown scale") << "qc"
                                                  << "W3"
                                                  << "water1"
                                                  << ""
                                                  << "W1"
                                                  << "W2";
        QTest::newRow("no scale stores W2") << "QC"
                                            << ""
                                            << "qc"
                                            << ""
                                            << "QC"
                                            << "W2";
        QTest::newRow("scale compared exactly") << "QC"
                                                << "w1/w2"
                                                << "qc"
                                                << ""
                                                << "QC"
                                                << "W2";
    }
    void optionsRoundTrip() {
        QFETCH(QString, wqc);
        QFETCH(QString, w1w2);
        QFETCH(QString, sourceChosen);
        QFETCH(QString, scaleChosen);
        QFETCH(QString, storedWqc);
        QFETCH(QString, storedW1w2);
        Plant plant(wqc, w1w2);
        {
            DataConditionsDialog dialog(plant.context());
            QVERIFY(dialog.option(sourceChosen)->isChecked());
            // With an empty scaleChosen the comparison is false for the three names, so none of
            // the buttons may be checked.
            for (const char* scale : {"w1w2", "w1", "w2"})
                QCOMPARE(dialog.option(scale)->isChecked(), scaleChosen == QLatin1String(scale));
            dialog.pressExit();
        }
        // Closed before the file is read, so that the check sees what is on disk and not a buffer.
        plant.tables.closeAll();
        QCOMPARE(test::columnOf(plant.pp1(), "wqc").first().toString(), storedWqc);
        QCOMPARE(test::columnOf(plant.pp1(), "w1w2").first().toString(), storedW1w2);
    }

    // Options, ratio, dilution and grid edits wait in the buffers and reach the files at
    // the exit, on the first pp1 record only; the main screen is disabled meanwhile.
    void editsCommittedOnExit() {
        Plant plant("QC", "W1/W2");
        DataConditionsDialog dialog(plant.context());
        // Watches the grid's model through the edits below and reports a broken model rule as a
        // test failure.
        QAbstractItemModelTester tester(dialog.grid().model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Creating the dialog is enough to disable the main screen; it has not been shown yet.
        QVERIFY(!plant.mainScreen.enabled);
        QCOMPARE(dialog.box("lq1")->text(), QString("70"));
        QCOMPARE(dialog.box("admult")->text(), QString("2"));
        QCOMPARE(dialog.grid().model()->data(gridCell(dialog, "G1")).toInt(), 5);

        dialog.option("water1")->click();
        dialog.option("w2")->click();
        // Cleared first, since the typed keys would otherwise be added to the 70 already there.
        dialog.box("lq1")->clear();
        QTest::keyClicks(dialog.box("lq1"), "85");
        QTest::keyClicks(dialog.box("lq2"), "x"); // refused by the box
        dialog.box("admult1")->clear();
        QTest::keyClicks(dialog.box("admult1"), "3");
        QVERIFY(dialog.grid().model()->setData(gridCell(dialog, "A4"), "12"));
        // The 99 format takes whole numbers of at most two digits: 12 passes, while 100 is too
        // long and 1.5 has a decimal point. A refused value makes setData() return false, shows
        // one message and leaves the cell as it was.
        QVERIFY(!dialog.grid().model()->setData(gridCell(dialog, "S1"), "100"));
        QVERIFY(!dialog.grid().model()->setData(gridCell(dialog, "S2"), "1.5"));
        QCOMPARE(plant.dialogs.shown(),
                 (QList<test::Shown>{
                     {"S1: 숫자를 99 형식에 맞게 입력하십시오.", "입력 확인", Icon::Exclamation},
                     {"S2: 숫자를 99 형식에 맞게 입력하십시오.", "입력 확인", Icon::Exclamation}}));
        // Emptied so that the check after the exit shows that the exit itself raised no message.
        plant.dialogs.clear();

        // Nothing written while the dialog is open.
        QCOMPARE(test::columnOf(plant.pp1(), "lq1"), (QVariantList{70.0, QVariant()}));
        QCOMPARE(test::columnOf(plant.etc1(), "admult1").first().toDouble(), 0.0);

        dialog.pressExit();
        QVERIFY(plant.mainScreen.enabled);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(test::columnOf(plant.pp1(), "wqc").first().toString(), QString("W1"));
        QCOMPARE(test::columnOf(plant.pp1(), "w1w2").first().toString(), QString("W2"));
        QCOMPARE(test::columnOf(plant.pp1(), "lq1"), (QVariantList{85.0, QVariant()}));
        // Still 30, because the box refused the letter.
        QCOMPARE(test::columnOf(plant.pp1(), "lq2"), (QVariantList{30.0, QVariant()}));
        // The grid's captions are not the column names: A4 is stored in adm3 and S1 in sand, which
        // keeps its 0 after the refused 100.
        QCOMPARE(test::columnOf(plant.pp1(), "adm3"), (QVariantList{12.0, QVariant()}));
        QCOMPARE(test::columnOf(plant.pp1(), "sand"), (QVariantList{0.0, QVariant()}));
        QCOMPARE(test::columnOf(plant.etc1(), "admult1").first().toDouble(), 3.0);
        QVERIFY(plant.dialogs.shown().isEmpty());
        // One entry per changed value, after the local commit, in the QC database.
        const QString pp = "pp1.dbf";
        const QString etc = "etc1.dbf";
        // Five values changed, so five entries: those of pp1 come before that of etc1, and lq2,
        // sand and the refused S2 edit leave none. Numbers are logged as short text, 70 and not
        // 70.0.
        QCOMPARE(plant.logged(), (std::vector<ValueChange>{{pp, "recno=1", "wqc", "QC", "W1"},
                                                           {pp, "recno=1", "w1w2", "W1/W2", "W2"},
                                                           {pp, "recno=1", "lq1", "70", "85"},
                                                           {pp, "recno=1", "adm3", "0", "12"},
                                                           {etc, "recno=1", "admult1", "0", "3"}}));
    }

    // Without the QC database the change cannot be logged: nothing is committed, the
    // edits are dropped and the user is told why.
    void unloggedChangesAreNotCommitted() {
        Plant plant("QC", "W1/W2");
        // Whole files are compared, so that a write anywhere in the file is noticed, even one that
        // leaves the values alone.
        const QByteArray pp1Before = test::fileBytes(plant.pp1());
        DataConditionsDialog dialog(plant.context());
        dialog.show();
        dialog.box("lq1")->clear();
        QTest::keyClicks(dialog.box("lq1"), "85");
        // Set only after the dialog is open, so that the opening succeeds and the exit is the
        // first step to miss the database.
        plant.state.nhnd = -1; // the QC database out of reach
        dialog.pressExit();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(plant.dialogs.shown().size(), 1);
        // Only the fixed start of the message is compared; what follows it may depend on the
        // reason.
        QVERIFY2(plant.dialogs.shown()[0].text.startsWith(
                     "변경 기록을 QC 데이터베이스에 남길 수 없어 저장하지 않았습니다."),
                 qPrintable(plant.dialogs.shown()[0].text));
        QCOMPARE(plant.dialogs.shown()[0].icon, Icon::Stop);
        plant.tables.closeAll();
        QCOMPARE(test::fileBytes(plant.pp1()), pp1Before);
        QVERIFY(plant.logged().empty());
    }

    // Esc and a close from outside leave the dialog open; a dialog that goes without its
    // exit (the run ending) commits nothing.
    void nothingCommittedWithoutExit() {
        Plant plant("QC", "W1/W2");
        const QByteArray pp1Before = test::fileBytes(plant.pp1());
        const QByteArray etc1Before = test::fileBytes(plant.etc1());
        {
            // The inner block ends the dialog's life without pressExit(), with an option, a box
            // and a grid cell still edited.
            DataConditionsDialog dialog(plant.context());
            dialog.show();
            dialog.option("water1")->click();
            QTest::keyClicks(dialog.box("admult"), "5");
            QVERIFY(dialog.grid().model()->setData(gridCell(dialog, "G2"), "7"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(dialog.isVisible());
            // close() is refused just as Esc is; pressExit() is the way out that the user has.
            dialog.close();
            QVERIFY(dialog.isVisible());
        }
        // The dialog's destruction enables the main screen again, even without the exit.
        QVERIFY(plant.mainScreen.enabled);
        plant.tables.closeAll();
        QCOMPARE(test::fileBytes(plant.pp1()), pp1Before);
        QCOMPARE(test::fileBytes(plant.etc1()), etc1Before);
    }

    // The dialog opens the local work tables itself and leaves tables already open, with
    // their pending edits, alone.
    void opensTheLocalTablesWhenNeeded() {
        Plant plant("QC", "W1/W2");
        QVERIFY(!plant.tables.isOpen(kLocalPp1Slot));
        {
            DataConditionsDialog dialog(plant.context());
            QVERIFY(plant.tables.isOpen(kLocalPp1Slot));
            plant.tables.at("pp1").first();
            // Written to the shared table and not through a box, as a pending edit of some other
            // part of the program would be; first() puts the table on the record that the dialog
            // shows.
            plant.tables.at("pp1").setValue(u"lq2", 44);
        }
        DataConditionsDialog again(plant.context());
        // The file was made with 30, so 44 shows that the table stayed open with its pending edit
        // when the first dialog went.
        QCOMPARE(again.box("lq2")->text(), QString("44"));
    }

    // A station without its local work tables is told which files are missing; the run goes on.
    void missingLocalTablesAreReported() {
        QTemporaryDir dir;
        RunState state;
        LocalTables tables;
        test::ScriptedDialogs dialogs;
        db::Connections connections;
        const WorkFolder work(dir.path());
        // Goes through the opening function and not the constructor, because this is the call that
        // turns missing files into a message and returns. The folder is empty here, as no Plant
        // has filled it.
        openDataConditionsDialog({tables, state, connections, work, dialogs, {}}, nullptr);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].title, QStringLiteral("자료 조건"));
        QVERIFY2(dialogs.shown()[0].text.contains("pp1"), qPrintable(dialogs.shown()[0].text));
        QVERIFY(!tables.isOpen(kLocalPp1Slot));
    }

    // Another station changed pp1 after the dialog read it: the exit says the edits could
    // not be written, drops them, keeps the other station's change and closes.
    void conflictAtExitIsReported() {
        Plant plant("QC", "W1/W2");
        DataConditionsDialog dialog(plant.context());
        dialog.show();
        dialog.box("lq1")->clear();
        QTest::keyClicks(dialog.box("lq1"), "11");
        {
            // A second Table on the same file plays the other station; the block ends its life
            // before the exit, so its 99 is in the file by then.
            Table other(plant.pp1());
            other.first();
            other.setValue(u"lq1", 99);
        }
        dialog.pressExit();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(plant.dialogs.shown().size(), 1);
        QCOMPARE(plant.dialogs.shown().first().title, DataConditionsDialog::kCaption);
        QCOMPARE(plant.dialogs.shown().first().icon, Icon::Stop);
        // A pending 11 left in the buffer could still be written over the other station's 99 later
        // on.
        QVERIFY(!plant.tables.at("pp1").hasPendingChanges());
        QCOMPARE(test::columnOf(plant.pp1(), "lq1").first().toDouble(), 99.0);
        QCOMPARE(test::columnOf(plant.pp1(), "wqc").first().toString(), QString("QC"));
        // The log must not tell of a change that the files never took.
        QVERIFY(plant.logged().empty());
    }

    // The grid: 17 columns G1 … A4, one row, captions bold and blue.
    void gridLook() {
        Plant plant("QC", "W1/W2");
        DataConditionsDialog dialog(plant.context());
        QAbstractItemModel* model = dialog.grid().model();
        QCOMPARE(model->rowCount(), 1);
        QStringList captions;
        for (int column = 0; column < model->columnCount(); ++column)
            captions << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(captions.join(' '), QString("G1 G2 G3 G4 G5 S1 S2 S3 C1 C2 C3 W1 W2 A1 A2 A3 A4"));
        QVERIFY(model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(Qt::blue));
        // Fixed at 30 pixels, which suits cells of at most two digits.
        QCOMPARE(dialog.grid().columnWidth(0), 30);

        const QString screenshots = qEnvironmentVariable("TOVREL_SCREENSHOTS");
        if (!screenshots.isEmpty()) {
            QDir().mkpath(screenshots);
            // Shown and sized before the grab, so that the picture has the dialog's final layout.
            dialog.show();
            dialog.adjustSize();
            QVERIFY(dialog.grab().save(QDir(screenshots).filePath("data-conditions.png")));
        }
    }
};

// The dialogs are widgets and need a QApplication, which this main creates.
QTEST_MAIN(TestDataConditions)
#include "tst_data_conditions.moc"
