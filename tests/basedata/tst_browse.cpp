/*
 * Tests two record browsers on table files in temporary folders: one over production batches,
 * which renumbers them when it closes, and one over numbered mix files. Each test writes its rows,
 * works through a window or calls the closing step directly, then reads whole columns back from
 * the file. Those columns come in file order while the windows sort by time or code, so the
 * expected lists differ from what the screen shows.
 */
#include "basedata/mix_browse_window.h"
#include "basedata/production_browse.h"
#include "basedata/production_browse_window.h"
#include "platform/localtable/table.h"
#include "platform/paths/work_folder.h"
#include "platform/ui/record_browse_window.h"
#include "support/local_table_rows.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::basedata;
using localtable::Field;
using localtable::FieldType;

namespace {

// Each entry gives name, type, width and, where needed, decimals. The rows below fill just bno and
// time, the two fields the renumbering works with.
const std::vector<Field> kProductionFields{{"bno", FieldType::Text, 3},     {"time", FieldType::Text, 8},
                                           {"sno", FieldType::Number, 4},   {"cno", FieldType::Text, 10},
                                           {"m3", FieldType::Number, 5, 2}, {"g5", FieldType::Number, 1}};

QStringList texts(const QVariantList& values) {
    QStringList list;
    for (const QVariant& value : values)
        list << value.toString();
    return list;
}

} // namespace

class TestBrowse : public QObject {
    Q_OBJECT

private slots:
    // mixbrow1: closing renumbers the batches "1", "2", … in time order, whatever they
    // were; an empty table ends with one blank record numbered "1".
    void productionWindowRenumbers_data() {
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::addColumn<QStringList>("numbers"); // in file order after closing
        // By time the rows run second (08:00:00), fourth (08:00:00), third (09:30:00), first
        // (10:05:00), which makes the first row "4", the second "1", the third "3" and the fourth
        // "2". Equal times keep their file order, and the old numbers, blank or repeated, play no
        // part.
        QTest::newRow("times out of order")
            << QList<QVariantList>{{"7", "10:05:00"}, {"3", "08:00:00"}, {"", "09:30:00"}, {"3", "08:00:00"}}
            << QStringList{"4", "1", "3", "2"};
        QTest::newRow("empty") << QList<QVariantList>{} << QStringList{"1"};
    }
    void productionWindowRenumbers() {
        QFETCH(QList<QVariantList>, rows);
        QFETCH(QStringList, numbers);
        QTemporaryDir dir;
        const QString path =
            test::writeRows(QDir(dir.path()).filePath("ds240305.dbf"), kProductionFields, rows);
        localtable::LocalTables tables;
        // The window receives the tables and not a path, so the production file must already be
        // open in its slot.
        tables.open(kProductionSlot, path);
        test::ScriptedDialogs dialogs;
        // A QPointer turns null if closing deletes the window, so the check after close() accepts
        // either a deleted window or a hidden one.
        QPointer<RecordBrowseWindow> window = openProductionBrowseWindow(tables, dialogs);
        QCOMPARE(window->windowTitle(), QString(" >  생산자료 조회 < "));
        window->show();
        window->close();
        QVERIFY(window.isNull() || !window->isVisible());
        QCOMPARE(texts(test::columnOf(path, "bno")), numbers);
        // Closing leaves the table on the batch numbered "1". Record numbers start at 1 and list
        // positions at 0: in the first case "1" is at position 1, so the record is 2.
        QCOMPARE(tables.at(kProductionSlot).recno(), numbers.indexOf("1") + 1);
        QVERIFY(dialogs.shown().isEmpty());
    }

    // A last number wider than the field would be cut into an earlier one: nothing is
    // renumbered and the user is told.
    void renumberingThatDoesNotFitIsRefused() {
        QTemporaryDir dir;
        QList<QVariantList> rows;
        // Ten rows from 08:00:00 to 08:09:00 would need the numbers "1" to "10", and "10" does not
        // fit the one-character bno below.
        for (int i = 0; i < 10; ++i)
            rows.append(QVariantList{"x", QString("08:%1:00").arg(i, 2, 10, QChar('0'))});
        const QString path =
            test::writeRows(QDir(dir.path()).filePath("ds.dbf"),
                            {{"bno", FieldType::Text, 1}, {"time", FieldType::Text, 8}}, rows);
        localtable::Table table(path);
        // The closing step is called here without a window, so the test sets the time order
        // itself.
        table.setOrder({{"time"}});
        test::ScriptedDialogs dialogs;
        closeProductionBrowse(table, dialogs);
        // All ten rows still read "x", so the refusal comes before the first write and not after
        // the nine numbers that would fit.
        QCOMPARE(texts(test::columnOf(path, "bno")), QStringList(10, "x"));
        QCOMPARE(dialogs.shown().size(), 1);
    }

    // mixbrow2: mix file n of mdbf1 in code order; a record added starts as a copy of the
    // current one; an empty file keeps one blank record after closing.
    void mixFileWindow() {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath("mdbf1");
        QDir().mkpath(folder);
        const std::vector<Field> fields{{"code", FieldType::Number, 4},  {"gmax", FieldType::Number, 3},
                                        {"hcgd", FieldType::Number, 4},  {"slmp", FieldType::Number, 5, 1},
                                        {"wc", FieldType::Number, 5, 1}, {"sa", FieldType::Number, 5, 1}};
        std::vector<Field> all = fields;
        // These 16 names and the six fields above make the 22 columns the window must show.
        for (const char* name : {"g25", "g40", "g19", "g13", "sand", "sand2", "sand3", "cement", "cement2",
                                 "cement3", "water", "water2", "adm", "adm1", "adm2", "adm3"})
            all.push_back({name, FieldType::Number, 6, 1});
        // One file name is in capitals and the other in small letters, and the window must find
        // both from the number alone. The codes are stored as 30, 12, 21, so code order differs
        // from file order.
        const QString path = test::writeRows(QDir(folder).filePath("MDESIGN3.DBF"), all,
                                             {{30, 25, 240, 15}, {12, 25, 210, 12}, {21, 40, 180, 8}});
        test::writeRows(QDir(folder).filePath("mdesign4.dbf"), all, {});
        const WorkFolder work(dir.path());
        localtable::LocalTables tables;
        test::ScriptedDialogs dialogs;

        QPointer<RecordBrowseWindow> window = openMixBrowseWindow(tables, work, "3", dialogs);
        QCOMPARE(window->windowTitle(), QString(" >   3 번 배합재료량 조회 < "));
        QCOMPARE(window->model().columnCount(), 22);
        QCOMPARE(window->model().data(window->model().index(0, 0), Qt::DisplayRole).toString(),
                 QString("12"));
        // Code order is 12, 21, 30, so row 1 is the record with gmax 40 and hcgd 180.
        window->setCurrentRow(1); // code 21
        window->addRecord();
        // currentRow() is read again because adding moves it to the new record. Writing to the old
        // row would change code 21 itself.
        QVERIFY(window->model().setData(window->model().index(window->currentRow(), 0), "22", Qt::EditRole));
        window->close();
        // The new record goes to the end of the file and the others keep their places. Its gmax 40
        // and hcgd 180 come from the record with code 21.
        QCOMPARE(test::columnOf(path, "code"), (QVariantList{30.0, 12.0, 21.0, 22.0}));
        QCOMPARE(test::columnOf(path, "gmax"), (QVariantList{25.0, 25.0, 40.0, 40.0}));
        QCOMPARE(test::columnOf(path, "hcgd").last().toDouble(), 180.0);

        window = openMixBrowseWindow(tables, work, "4", dialogs);
        window->close();
        // One value that is a null QVariant means one record whose code is blank, not 0.
        QCOMPARE(test::columnOf(QDir(folder).filePath("mdesign4.dbf"), "code"), (QVariantList{QVariant()}));

        // The number selects a file inside mdbf1, so a text that holds a path is refused with an
        // exception, and so is 0.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, openMixBrowseWindow(tables, work, "../3", dialogs));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, openMixBrowseWindow(tables, work, "0", dialogs));
    }
};

QTEST_MAIN(TestBrowse)
#include "tst_browse.moc"
