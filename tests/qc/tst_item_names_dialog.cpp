/*
 * Drives the dialog that edits the print item names and densities kept in the headers table,
 * against a test plant's database. Each test builds the dialog from a context, loads it, edits
 * fields by column name, then saves and checks the table, the change log and the messages caught
 * by the scripted dialogs. Load has to come before editing, as it fills the fields from the first
 * row. A save writes to every row, so several tests add a second, different row to show it.
 */
#include "qc/item_names_dialog.h"

#include "platform/core/clock.h"
#include "shell/change_log.h"
#include "support/qc_test_plant.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tovrel;
using namespace tovrel::qc;
using test::QcTestPlant;
using test::Shown;

namespace {

// Sorting by g2m keeps the plant's row (2.70) ahead of the added one (3.0). The save leaves g2m
// alone, so the order holds after it as well.
const QString kRowSql = QStringLiteral("SELECT g1, w1, spare4, s1m, s2m, g1m, g2m FROM headers ORDER BY g2m");

// A second row that reads must not take and the update must make equal to the first.
void addSecondRow(const QcTestPlant& plant) {
    // Every value differs from the first row's, so a field filled from the wrong row or a column
    // left out of the update shows up.
    plant.run(plant.qc(),
              "INSERT INTO headers (g1, w1, spare4, s1m, s2m, g1m, g2m) VALUES (?, ?, ?, ?, ?, ?, ?)",
              {"다른골재", "다른물", "다른값", 9.0, 9.0, 9.0, 3.0});
}

const FixedClock kClock{QDateTime(QcTestPlant::kDay, QTime(16, 5, 0))};
// Holds a pointer to kClock, which therefore has to live as long as the author is used. The fixed
// time lets the log entries be compared exactly.
const ChangeAuthor kAuthor{QStringLiteral("QC @ test"), QStringLiteral("clerk"), &kClock};

// Tests that expect no shutdown can leave the handler empty; the others pass one that counts its
// calls. The scripted dialogs are declared before the dialog in each test, so they outlive it.
ItemNamesContext context(const QcTestPlant& plant, test::ScriptedDialogs& dialogs,
                         std::function<void()> shutdown = {}) {
    return {plant.qc(), dialogs, std::move(shutdown), QString(), kAuthor};
}

} // namespace

class TestItemNamesDialog : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheFirstRow_data() { test::addBackendRows(); }
    void opensOnTheFirstRow() {
        TOVREL_QC_TEST_PLANT(plant);
        addSecondRow(plant);
        test::ScriptedDialogs dialogs;
        ItemNamesDialog dialog(context(plant, dialogs));
        QVERIFY(dialog.load());
        QVERIFY(dialogs.shown().isEmpty());

        QCOMPARE(dialog.objectName(), QStringLiteral("headers"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("인쇄항목명"));
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        // Seventeen names and three densities, matching the labels listed below.
        QCOMPARE(dialog.findChildren<QLineEdit*>().size(), 20);
        QCOMPARE(dialog.findChild<QLabel*>("note")->text(),
                 QStringLiteral("저장시 인쇄 항목명으로 표시됩니다"));
        QCOMPARE(dialog.field("g1")->text(), QStringLiteral("굵은골재25"));
        QCOMPARE(dialog.field("ad4")->text(), QStringLiteral("AD4"));
        QCOMPARE(dialog.field("spare4")->text(), QStringLiteral("공기량"));
        // Densities are shown with two decimals, while the change log writes the same value as
        // 2.6.
        QCOMPARE(dialog.field("s1m")->text(), QStringLiteral("2.60"));
        QCOMPARE(dialog.field("g1m")->text(), QStringLiteral("2.65"));
        // Each field is labelled as the plant knows it.
        QStringList labels;
        // Only labels tied to an input field have a buddy, which leaves out the note. The
        // comparison also fixes the order of the labels.
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->buddy()) labels.append(label->text());
        QCOMPARE(labels,
                 (QStringList{"G1",  "G2",  "S1",  "S2",  "W1",  "W2",  "C1",  "C2",    "C3",     "AD1",
                              "AD2", "AD3", "AD4", "SP1", "SP2", "SP3", "SP4", "S밀도", "S2밀도", "G밀도"}));
    }

    void focusSelectsTheWholeField() {
        // There are no backend rows for this test, so the plant is created directly on SQLite.
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        test::ScriptedDialogs dialogs;
        ItemNamesDialog dialog(context(plant, dialogs));
        QVERIFY(dialog.load());
        dialog.show();
        // A widget gets keyboard focus only in an active window, so the test waits for activation
        // before it sets the focus.
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* field = dialog.field("w1");
        field->setFocus(Qt::TabFocusReason);
        // Polls, since the selection may be made only after the focus event has been handled.
        QTRY_COMPARE(field->selectedText(), QStringLiteral("지하수"));
        // Typing replaces the selection; had nothing been selected, the new text would have joined
        // the old name.
        QTest::keyClicks(field, "W-01");
        QCOMPARE(field->text(), QStringLiteral("W-01"));
    }

    void saveSetsEveryRow_data() { test::addBackendRows(); }
    // Names trimmed, a blank name stored empty, densities as numbers; every row takes them,
    // the further densities stay; the dialog stays open. Each changed value is logged once.
    void saveSetsEveryRow() {
        TOVREL_QC_TEST_PLANT(plant);
        addSecondRow(plant);
        test::ScriptedDialogs dialogs;
        int shutdowns = 0;
        ItemNamesDialog dialog(context(plant, dialogs, [&] { ++shutdowns; }));
        QVERIFY(dialog.load());
        dialog.show();
        // Four fields are edited: a name with blanks around it, a name of blanks only and two
        // densities. The rest keep what load put there.
        dialog.field("g1")->setText("  새골재 ");
        dialog.field("spare4")->setText("   ");
        dialog.field("s1m")->setText("2.55");
        dialog.field("g1m")->setText("2.7");
        dialog.findChild<QPushButton*>("save")->click();

        QCOMPARE(dialogs.shown(), (QList<Shown>{{"항목명 업데이트 완료.", "작업종료"}}));
        QCOMPARE(shutdowns, 0);
        QVERIFY(dialog.isVisible());
        const QList<QVariantMap> rows = plant.rows(plant.qc(), kRowSql);
        QCOMPARE(rows.size(), 2);
        for (const QVariantMap& row : rows) {
            QCOMPARE(row["g1"].toString(), QStringLiteral("새골재"));
            // Not edited, yet the second row's differing w1 and s2m are overwritten too: the save
            // writes the fields' whole content, taken from the first row, to all rows.
            QCOMPARE(row["w1"].toString(), QStringLiteral("지하수"));
            QCOMPARE(row["spare4"].toString(), QString());
            // A null would also read as an empty string above, so this tells a stored empty name
            // from a missing one.
            QVERIFY(!row["spare4"].isNull());
            QCOMPARE(row["s1m"].toDouble(), 2.55);
            QCOMPARE(row["s2m"].toDouble(), 2.60);
            QCOMPARE(row["g1m"].toDouble(), 2.7);
        }
        const std::vector<ChangeLogEntry> log = readChangeLog(plant.qc(), {});
        QList<ValueChange> changes;
        for (const ChangeLogEntry& entry : log) {
            QCOMPARE(entry.at, QDateTime(QcTestPlant::kDay, QTime(16, 5, 0)));
            QCOMPARE(entry.user, QStringLiteral("clerk"));
            changes << entry.change;
        }
        // One entry per changed field, not per row, with the old value taken from the loaded row.
        // The second row's w1 goes from its own value to the first row's without an entry, because
        // that field was not edited.
        QCOMPARE(changes, (QList<ValueChange>{{"headers", "모든 행", "g1", "굵은골재25", "새골재"},
                                              {"headers", "모든 행", "spare4", "공기량", ""},
                                              {"headers", "모든 행", "s1m", "2.6", "2.55"},
                                              {"headers", "모든 행", "g1m", "2.65", "2.7"}}));
        // g2m has no field in the dialog, so each row keeps its own value.
        QCOMPARE(rows[0]["g2m"].toDouble(), 2.70);
        QCOMPARE(rows[1]["g2m"].toDouble(), 3.0);

        dialog.findChild<QPushButton*>("exit")->click();
        QVERIFY(!dialog.isVisible());
    }

    // A density no sand or aggregate has is refused under the dialog's title, naming the
    // field and the range; nothing is saved or logged and the dialog stays open.
    void densitiesOutsideTheirRangeAreRefused_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        // 0.99 and 4.01 lie just 0.01 outside the two ends of the range, and an empty field is
        // refused like a number out of range.
        QTest::newRow("S밀도 0") << "s1m"
                                 << "0"
                                 << "S밀도";
        QTest::newRow("S밀도 0.99") << "s1m"
                                    << "0.99"
                                    << "S밀도";
        QTest::newRow("S2밀도 4.01") << "s2m"
                                     << "4.01"
                                     << "S2밀도";
        QTest::newRow("G밀도 empty") << "g1m"
                                     << ""
                                     << "G밀도";
        QTest::newRow("G밀도 26.5") << "g1m"
                                    << "26.5"
                                    << "G밀도";
    }
    void densitiesOutsideTheirRangeAreRefused() {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QcTestPlant plant(QStringLiteral("sqlite"));
        QVERIFY2(plant.error().isEmpty(), qPrintable(plant.error()));
        test::ScriptedDialogs dialogs;
        ItemNamesDialog dialog(context(plant, dialogs));
        QVERIFY(dialog.load());
        // A valid edit goes along with the bad density, to show that the refusal holds back the
        // whole save and not just the one field.
        dialog.field("g1")->setText("새골재");
        dialog.field(column)->setText(typed);
        dialog.pressSave();
        QCOMPARE(dialogs.shown(), (QList<Shown>{{label + ": 1.00 ~ 4.00 사이의 값을 입력하십시오.",
                                                 "인쇄항목명", Icon::Exclamation}}));
        const QList<QVariantMap> rows = plant.rows(plant.qc(), kRowSql);
        QCOMPARE(rows[0]["g1"].toString(), QStringLiteral("굵은골재25"));
        QCOMPARE(rows[0]["s1m"].toDouble(), 2.60);
        QVERIFY(readChangeLog(plant.qc(), {}).empty());
    }

    // A failed read or update shows the error under its title and ends the run through the
    // shutdown handler.
    void failuresEndTheRun_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("onSave");
        QTest::addColumn<QString>("title");
        // Each backend gets two rows, one failing in load and one in the save, told apart by the
        // number in the title.
        for (const QString& backend : test::backends()) {
            QTest::newRow(qPrintable(backend + ": read")) << backend << false << "작업중지(3)";
            QTest::newRow(qPrintable(backend + ": update")) << backend << true << "작업중지(4)";
        }
    }
    void failuresEndTheRun() {
        TOVREL_QC_TEST_PLANT(plant);
        QFETCH(bool, onSave);
        QFETCH(QString, title);
        test::ScriptedDialogs dialogs;
        int shutdowns = 0;
        ItemNamesDialog dialog(context(plant, dialogs, [&] { ++shutdowns; }));
        if (onSave) QVERIFY(dialog.load());
        // Without its table the next statement on headers fails. For the update case the dialog is
        // loaded before the drop, so the save is the first to meet it.
        plant.run(plant.qc(), "DROP TABLE headers");
        if (onSave)
            dialog.pressSave();
        else
            QVERIFY(!dialog.load());

        // The handler runs exactly once and a single message is shown, so one failure is not
        // reported twice.
        QCOMPARE(shutdowns, 1);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().first().title, title);
        QCOMPARE(dialogs.shown().first().text.count(u'\r'), 7);
    }
};

// The dialog is made of widgets, which need the full application object and not the guiless one.
QTEST_MAIN(TestItemNamesDialog)
#include "tst_item_names_dialog.moc"
