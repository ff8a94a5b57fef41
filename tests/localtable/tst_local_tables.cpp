/*
 * Checks the numbered slots in which a LocalTables holds its open tables, each reached by slot
 * number, by alias or as the selected one. Opening a table in a slot also selects that slot, and
 * an alias matches whatever its case. The tests share the files made by initTestCase() and open
 * them by bare name, so they need the temporary folder as the current one, and a test that changes
 * a file has to put it back.
 */
#include "platform/localtable/local_tables.h"
#include "platform/localtable/table_error.h"
#include "support/local_table_rows.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

namespace {

// Short waits, so that a test expecting a refused lock ends quickly.
constexpr LockRetry kFewRetries{5, std::chrono::milliseconds(1)};

// Runs the action and gives the kind of its TableError, or the zero kind when nothing is thrown.
// Other exceptions pass through.
template <typename Action> TableErrorKind errorOf(Action action) {
    try {
        action();
    } catch (const TableError& error) {
        return error.kind();
    }
    return TableErrorKind{};
}

} // namespace

class TestLocalTables : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previous;

private slots:
    // Runs once, before the tests. PP1.DBF is written in capitals but opened as pp1, so a file
    // must be found whatever the case of its name.
    void initTestCase() {
        const std::vector<Field> fields = {{"sx", FieldType::Text, 1, 0}};
        writeRows(m_dir.filePath("PP1.DBF"), fields, {{"2"}});
        writeRows(m_dir.filePath("pp2.dbf"), fields, {{"5"}});
        writeRows(m_dir.filePath("시방배합.dbf"), {{"msx", FieldType::Text, 3, 0}}, {{"002"}, {"003"}});
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    // The process has to leave the folder before m_dir removes it.
    void cleanupTestCase() { QDir::setCurrent(m_previous); }

    void slotsAndAliases() {
        LocalTables tables;
        // No alias is given, so the file's name serves as one.
        tables.open(77, "pp1", {}, {.buffered = true});
        tables.open(53, "시방배합", "mdesign", {.buffered = true});
        QCOMPARE(tables.selected(), 53);
        QCOMPARE(tables.current().text(u"msx"), u"002"_s);

        tables.select(u"PP1"_s);
        QCOMPARE(tables.selected(), 77);
        QCOMPARE(tables.current().text(u"sx"), u"2"_s);
        QCOMPARE(tables.aliasOf(53), u"mdesign"_s);
        QCOMPARE(tables.slotOf(u"MDesign"_s), 53);
        QCOMPARE(&tables.at(u"mdesign"_s), &tables.at(53));
        // Only 53 and 77 are taken, so the lowest free number is 1.
        QCOMPARE(tables.freeSlot(), 1);

        // Selecting an empty slot is allowed; using it is not.
        tables.select(61);
        QCOMPARE(errorOf([&] { tables.current(); }), TableErrorKind::EmptySlot);
        QCOMPARE(errorOf([&] { tables.select(u"nosuch"_s); }), TableErrorKind::EmptySlot);
        tables.close(53);
        QVERIFY(!tables.isOpen(53));
        // 0 means that no slot has the alias.
        QCOMPARE(tables.slotOf(u"mdesign"_s), 0);
    }

    void oneFileInTwoSlots() {
        LocalTables tables;
        Table& first = tables.open(71, "pp1", "first", {.buffered = true});
        Table& second = tables.open(72, "pp1", "second", {.buffered = true});
        first.setValue(u"sx", "7");
        // The second opening has its own copy and sees the 7 only after the commit and a refresh.
        QCOMPARE(second.text(u"sx"), u"2"_s);
        first.commit();
        tables.refreshAll();
        QCOMPARE(second.text(u"sx"), u"7"_s);
        // Other tests expect the 2 in this file.
        first.setValue(u"sx", "2");
        first.commit();
    }

    void reopeningASlotClosesWhatItHeld() {
        // As when the work tables are opened a second time in one run: the same slots,
        // the same aliases, even for exclusive use.
        LocalTables tables;
        for (int run = 0; run < 2; ++run) {
            // In the second round the slot's own exclusive lock would refuse the opening if the
            // old table were not closed first.
            tables.open(77, "pp1", {}, {.mode = OpenMode::Exclusive, .retry = kFewRetries});
            tables.open(78, "pp2", {}, {.buffered = true});
        }
        QCOMPARE(tables.at(u"pp2"_s).text(u"sx"), u"5"_s);
        QCOMPARE(tables.selected(), 78);
    }

    void aliasOfAnotherSlotIsRefused() {
        LocalTables tables;
        tables.open(53, "시방배합", "mdesign");
        tables.open(54, "pp1");
        // The alias is checked before the slot's old table is closed, so the refusal leaves slot
        // 54 as it was.
        QCOMPARE(errorOf([&] { tables.open(54, "pp2", "MDESIGN"); }), TableErrorKind::AliasInUse);
        QCOMPARE(tables.aliasOf(54), u"pp1"_s); // nothing was closed
        QCOMPARE(tables.at(54).text(u"sx"), u"2"_s);
    }

    void closeAllReleasesEveryTable() {
        LocalTables tables;
        tables.open(1, "pp1");
        tables.open(2, "pp1", "again");
        tables.open(3, "시방배합");
        // Slots 1 and 2 both hold this file, which keeps an exclusive opening out until they are
        // closed.
        QCOMPARE(
            errorOf([&] { Table exclusive("pp1", {.mode = OpenMode::Exclusive, .retry = kFewRetries}); }),
            TableErrorKind::Locked);
        tables.closeAll();
        QVERIFY(!tables.isOpen(1));
        Table exclusive("pp1", {.mode = OpenMode::Exclusive, .retry = kFewRetries});
        QCOMPARE(exclusive.recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLocalTables)
#include "tst_local_tables.moc"
