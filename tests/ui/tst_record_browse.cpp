/*
 * Drives RecordBrowseWindow and its model over real table files in a temporary folder. Each test
 * writes the rows, opens the table, edits through the model or the window, and then reads the
 * columns back by path, so a change has to be in the file and not just in the view. Refusals go to
 * ScriptedDialogs, which records them.
 */
#include "platform/localtable/table.h"
#include "platform/ui/record_browse_window.h"
#include "support/local_table_rows.h"
#include "support/scripted_dialogs.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using localtable::FieldType;

namespace {

const std::vector<localtable::Field> kFields{{"name", FieldType::Text, 6}, {"qty", FieldType::Number, 4, 1}};

} // namespace

class TestRecordBrowse : public QObject {
    Q_OBJECT

private slots:
    // Edits reach the table; a value the field cannot hold is refused with a message and
    // the field keeps its value; a cleared number is blank.
    void editsGoToTheTable() {
        QTemporaryDir dir;
        const QString path =
            test::writeRows(QDir(dir.path()).filePath("t.dbf"), kFields, {{"a", 1.5}, {"b", 2}});
        localtable::Table table(path);
        test::ScriptedDialogs dialogs;
        RecordBrowseWindow window(table, "t", {{"name", "이름", 6}, {"qty", "수량", 4}}, dialogs);
        RecordBrowseModel& model = window.model();
        // Checks the model's signals and indexes during each change below and reports a violation
        // as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString("1.5"));
        // qty has one decimal, so 12.25 is accepted and stored as 12.3, the half rounded away from
        // zero.
        QVERIFY(model.setData(model.index(1, 1), "12.25", Qt::EditRole));
        // Five digits do not fit the width of 4, even without decimals.
        QVERIFY(!model.setData(model.index(0, 1), "12345", Qt::EditRole));
        QVERIFY(!model.setData(model.index(0, 1), "abc", Qt::EditRole));
        QVERIFY(model.setData(model.index(0, 0), "ab", Qt::EditRole));
        QCOMPARE(dialogs.shown().size(), 2);
        QCOMPARE(test::columnOf(path, "qty"), (QVariantList{1.5, 12.3}));
        QCOMPARE(test::columnOf(path, "name").first().toString(), QString("ab"));
        QVERIFY(model.setData(model.index(0, 1), "", Qt::EditRole));
        // A blank number reads back as a null QVariant, distinct from 0.
        QCOMPARE(test::columnOf(path, "qty").first(), QVariant());
    }

    // Adding copies the current record, or starts blank on an empty table; deleting hides
    // the record; the filter and order of the opening are the window's.
    void addCarryAndDelete() {
        QTemporaryDir dir;
        const QString path = test::writeRows(QDir(dir.path()).filePath("t.dbf"), kFields,
                                             {{"c", 3}, {"a", 1}, {"x", 9}, {"b", 2}});
        localtable::Table table(path);
        table.setFilter([](const localtable::RecordRef& r) { return r.text(u"name") != u"x"; });
        table.setOrder({{"name"}});
        test::ScriptedDialogs dialogs;
        RecordBrowseWindow window(table, "t", {{"name", "이름", 6}, {"qty", "수량", 4}}, dialogs);
        QAbstractItemModelTester tester(&window.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The filter hides x and the order sorts the rest, so the window shows a, b, c while the
        // file keeps c, a, x, b.
        QCOMPARE(window.model().rowCount(), 3);
        window.setCurrentRow(1); // b
        window.addRecord();
        // The copy of b is appended to the file but sorts after the original: a, b, b, c, with the
        // copy current at row 2.
        QCOMPARE(window.currentRow(), 2);
        QCOMPARE(test::columnOf(path, "name"), (QVariantList{"c", "a", "x", "b", "b"}));
        QCOMPARE(test::columnOf(path, "qty").last().toDouble(), 2.0);
        window.setCurrentRow(0); // a
        window.deleteRecord();
        // Removing a leaves b, b, c in the window. x is still in the file, as the filter only
        // affects what is shown.
        QCOMPARE(window.model().rowCount(), 3);
        QCOMPARE(test::columnOf(path, "name"), (QVariantList{"c", "x", "b", "b"}));

        const QString emptyPath = test::writeRows(QDir(dir.path()).filePath("e.dbf"), kFields, {});
        localtable::Table empty(emptyPath);
        RecordBrowseWindow emptyWindow(empty, "e", {{"name", "이름", 6}}, dialogs);
        QCOMPARE(emptyWindow.currentRow(), -1);
        emptyWindow.addRecord();
        QCOMPARE(emptyWindow.currentRow(), 0);
        QCOMPARE(test::columnOf(emptyPath, "name"), (QVariantList{QString()}));
    }
};

QTEST_MAIN(TestRecordBrowse)
#include "tst_record_browse.moc"
