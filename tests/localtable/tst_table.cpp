/*
 * Exercises Table, the record-level view of a DBF file, together with the whole-file replacement
 * beneath it. An opening works on its own copy of the records: unbuffered edits go to the file at
 * once, buffered ones wait for commit, and refresh takes in what others wrote. Many tests
 * therefore hold two openings of one file, or compare its bytes before and after. The later tests
 * turn to replaceFileAtomically, its temporary files and their removal. init() writes the sample
 * table anew before each test, so edits do not carry over.
 */
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "support/local_table_rows.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tovrel;
using namespace tovrel::localtable;
using namespace tovrel::test;

namespace {

// msx is text that holds numbers, in forms such as "002" and "2". The filter test reads it as a
// number and the order test as text, with different results.
const std::vector<Field> kMixFields = {{"code", FieldType::Text, 4, 0},
                                       {"msx", FieldType::Text, 3, 0},
                                       {"qty", FieldType::Number, 6, 1},
                                       {"day", FieldType::Date, 8, 0}};

OpenOptions buffered() {
    return {.buffered = true};
}

// Walks the table by first and next, so it follows the filter and the order in force and leaves
// the pointer at the end. Tests that need a current record afterwards must move to one.
QStringList codes(Table& table) {
    QStringList out;
    for (bool more = table.first(); more; more = table.next())
        out << table.text(u"code");
    return out;
}

// Gives the kind of the TableError that the action throws. Exceptions of other types pass through,
// and an action that throws nothing yields the value-initialised kind.
template <typename Action> TableErrorKind errorOf(Action action) {
    try {
        action();
    } catch (const TableError& error) {
        return error.kind();
    }
    return TableErrorKind{};
}

} // namespace

class TestTable : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_mix;

private slots:
    // Qt Test runs this before each test function and again before each data row. The folder is
    // shared by the whole class, so the table has to be written over here. D4 has neither quantity
    // nor date, for the tests of blank values.
    void init() {
        m_mix = writeRows(m_dir.filePath("mix"), kMixFields,
                          {{"A1", "002", 2.5, QDate(2024, 3, 1)},
                           {"B2", "1", 7.0, QDate(2024, 3, 2)},
                           {"C3", "2", 1.5, QDate(2024, 3, 3)},
                           {"D4", "003", QVariant(), QVariant()}});
    }

    void navigationSeesVisibleRecordsOnly() {
        {
            // This opening is unbuffered, so the deletion is in the file before the second opening
            // reads it.
            Table table(m_mix);
            QVERIFY(table.goTo(2));
            table.deleteRecord();
        }
        Table table(m_mix);
        QCOMPARE(table.recno(), 1);
        QCOMPARE(codes(table), (QStringList{"A1", "C3", "D4"}));
        QCOMPARE(table.recordCount(), 3);
        QCOMPARE(table.visibleRecords(), (std::vector<int>{1, 3, 4}));
        QVERIFY(table.eof());
        // codes() ran past the last record. The end is one beyond the records in the file, and the
        // deleted one still counts there: 4 + 1 = 5.
        QCOMPARE(table.recno(), 5);
        QVERIFY(!table.value(u"code").isValid());

        QVERIFY(table.previous());
        QCOMPARE(table.text(u"code"), u"D4"_s);
        QVERIFY(table.previous()); // over the deleted record
        QCOMPARE(table.recno(), 3);
        QVERIFY(table.previous());
        // Stepping back from the first record fails and sets bof, but the pointer stays on record
        // 1.
        QVERIFY(!table.previous());
        QVERIFY(table.bof());
        QCOMPARE(table.recno(), 1);

        // Going to a record by number reaches a deleted one too; beyond the file is the end.
        QVERIFY(table.goTo(2));
        QVERIFY(table.isDeleted());
        QVERIFY(table.next());
        QCOMPARE(table.recno(), 3);
        QVERIFY(!table.goTo(9));
        QVERIFY(table.eof());
    }

    void filterFollowsAValueThatChangesLater() {
        Table table(m_mix);
        int i_msx = 2;
        // Captured by reference, and the filter runs again on each walk or count, so a new value
        // takes effect without another setFilter. The variable must live as long as the filter
        // does. "002" and "2" both read as 2.
        table.setFilter([&i_msx](const RecordRef& record) { return record.number(u"msx") == i_msx; });
        QCOMPARE(codes(table), (QStringList{"A1", "C3"}));
        QCOMPARE(table.recordCount(), 2);

        i_msx = 3;
        QCOMPARE(codes(table), QStringList{"D4"});
        i_msx = 9;
        QVERIFY(!table.first());
        QCOMPARE(table.recordCount(), 0);
        table.clearFilter();
        QCOMPARE(table.recordCount(), 4);
    }

    void ordersWithoutRewritingTheFile_data() {
        QTest::addColumn<std::vector<OrderKey>>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("number ascending, blank first")
            << std::vector<OrderKey>{{"qty"}} << QStringList{"D4", "C3", "A1", "B2"};
        // Field names match whatever their case: "QTY" finds qty. A blank sorts below the numbers,
        // so D4 comes last when descending.
        QTest::newRow("number descending")
            << std::vector<OrderKey>{{"QTY", true}} << QStringList{"B2", "A1", "C3", "D4"};
        // Compared as text, "002" and "003" come before "1" and "2"; as numbers, "002" and "2"
        // would be equal.
        QTest::newRow("text") << std::vector<OrderKey>{{"msx"}} << QStringList{"A1", "D4", "B2", "C3"};
        QTest::newRow("date descending")
            << std::vector<OrderKey>{{"day", true}} << QStringList{"C3", "B2", "A1", "D4"};
    }
    void ordersWithoutRewritingTheFile() {
        QFETCH(std::vector<OrderKey>, keys);
        QFETCH(QStringList, expected);
        const QByteArray before = fileBytes(m_mix);
        Table table(m_mix);
        table.setOrder(keys);
        QCOMPARE(codes(table), expected);
        QCOMPARE(fileBytes(m_mix), before);
    }

    void orderByTwoKeysFollowsEdits() {
        writeRows(m_mix, kMixFields, {{"A", "1", 2.0}, {"B", "2", 1.0}, {"C", "1", 1.0}, {"D", "2", 1.0}});
        Table table(m_mix);
        // A and C share msx "1", and the larger quantity goes first. B and D are equal in both
        // keys and keep their order in the file.
        table.setOrder({{"msx"}, {"qty", true}});
        QCOMPARE(codes(table), (QStringList{"A", "C", "B", "D"}));

        // Changing a key moves the record; the pointer stays on it.
        QVERIFY(table.goTo(4));
        // "0" sorts before "1", so D moves from last place to first, and the next record after it
        // is A.
        table.setValue(u"msx", "0");
        QCOMPARE(table.text(u"code"), u"D"_s);
        QVERIFY(table.next());
        QCOMPARE(table.text(u"code"), u"A"_s);
        QCOMPARE(codes(table), (QStringList{"D", "A", "C", "B"}));
    }

    void newRecordsBlankOrCarriedForward() {
        Table table(m_mix);
        QVERIFY(table.goTo(2));
        table.appendCarry();
        QCOMPARE(table.recno(), 5);
        QCOMPARE(table.text(u"code"), u"B2"_s);
        QCOMPARE(table.value(u"qty"), QVariant(7.0));
        table.appendBlank();
        QCOMPARE(table.recno(), 6);
        QCOMPARE(table.text(u"code"), QString());
        QVERIFY(!table.value(u"qty").isValid());
        QVERIFY(!table.value(u"day").isValid());
        // Read from the file without a commit, since this table is not buffered.
        QCOMPARE(columnOf(m_mix, "code"), (QVariantList{"A1", "B2", "C3", "D4", "B2", ""}));

        // A deleted record carried forward gives a live copy.
        QVERIFY(table.goTo(1));
        table.deleteRecord();
        table.appendCarry();
        QVERIFY(!table.isDeleted());
        // Seven records are in the file by now, and the first is marked deleted, which leaves six.
        QCOMPARE(Table(m_mix).recordCount(), 6);
    }

    void emptyingKeepsTheFields() {
        Table table(m_mix);
        table.zap();
        QVERIFY(table.eof());
        QCOMPARE(table.recordCount(), 0);
        table.appendBlank();
        table.setValue(u"code", "Z9");

        Table fresh(m_mix);
        QCOMPARE(fresh.layout().fields(), kMixFields);
        QCOMPARE(codes(fresh), QStringList{"Z9"});
    }

    void bufferedEditsReachTheFileAtCommit() {
        Table table(m_mix, buffered());
        // A fresh opening stands on its first record, so this edits A1 without a goTo.
        table.setValue(u"qty", 9.5);
        QVERIFY(table.goTo(3));
        table.deleteRecord();
        table.appendBlank();
        table.setValue(u"code", "E5");
        QVERIFY(table.hasPendingChanges());
        QCOMPARE(codes(table), (QStringList{"A1", "B2", "D4", "E5"}));
        // codes() takes a reference to a table it can move, which a temporary cannot bind to. The
        // pointer gives it one that lives until the comparison is done.
        QCOMPARE(codes(*std::make_unique<Table>(m_mix)), (QStringList{"A1", "B2", "C3", "D4"}));

        table.commit();
        QVERIFY(!table.hasPendingChanges());
        Table fresh(m_mix);
        QCOMPARE(codes(fresh), (QStringList{"A1", "B2", "D4", "E5"}));
        QVERIFY(fresh.first());
        QCOMPARE(fresh.value(u"qty"), QVariant(9.5));
    }

    void revertDiscardsTheBuffer() {
        const QByteArray before = fileBytes(m_mix);
        Table table(m_mix, buffered());
        table.setValue(u"code", "XX");
        table.appendBlank();
        table.revert();
        QVERIFY(!table.hasPendingChanges());
        QVERIFY(table.eof()); // the appended record it stood on is gone
        QCOMPARE(codes(table), (QStringList{"A1", "B2", "C3", "D4"}));
        // With nothing pending, a commit must leave the file as it is, down to the last byte.
        table.commit();
        QCOMPARE(fileBytes(m_mix), before);
    }

    void conflictingCommitWritesNothing_data() {
        QTest::addColumn<int>("otherEdit"); // what the other opening did to record 1
        QTest::newRow("changed") << 0;
        QTest::newRow("deleted") << 1;
        QTest::newRow("emptied the table") << 2;
        QTest::newRow("replaced the table") << 3;
    }
    void conflictingCommitWritesNothing() {
        QFETCH(int, otherEdit);
        Table mine(m_mix, buffered());
        // Both openings must exist before either commits, so that they start from the same
        // records.
        Table other(m_mix, buffered());
        mine.setValue(u"qty", 1.0);
        // An appended record alone would not conflict. It is here to show that a refused commit
        // holds back the harmless changes too.
        mine.appendBlank();

        switch (otherEdit) {
        case 0:
            other.setValue(u"qty", 2.0);
            break;
        case 1:
            other.deleteRecord();
            break;
        case 2:
            other.zap();
            break;
        case 3:
            other.replaceWith(tableRows(kMixFields, {{"N1"}}));
            break;
        }
        other.commit();
        const QByteArray committed = fileBytes(m_mix);

        QCOMPARE(errorOf([&] { mine.commit(); }), TableErrorKind::Conflict);
        QCOMPARE(fileBytes(m_mix), committed);
        QVERIFY(mine.hasPendingChanges()); // kept, for the caller to revert or retry
        // revert drops the pending changes, and refresh then takes in what the other opening
        // committed.
        mine.revert();
        QVERIFY(mine.refresh());
        QCOMPARE(codes(mine), codes(other));
    }

    void commitKeepsWhatOthersChangedElsewhere() {
        Table mine(m_mix, buffered());
        Table other(m_mix, buffered());
        other.setValue(u"qty", 2.0); // record 1
        other.appendBlank();
        other.setValue(u"code", "O1");
        other.commit();

        QVERIFY(mine.goTo(2));
        mine.setValue(u"qty", 3.0);
        // At this point the new record is number 5 for this opening, which has not seen O1. The
        // commit puts it behind O1, and the pointer follows it to 6.
        mine.appendBlank();
        mine.setValue(u"code", "M1");
        mine.commit();
        QCOMPARE(mine.recno(), 6); // its new record now follows the other one's
        QCOMPARE(mine.text(u"code"), u"M1"_s);

        QCOMPARE(columnOf(m_mix, "code"), (QVariantList{"A1", "B2", "C3", "D4", "O1", "M1"}));
        QCOMPARE(columnOf(m_mix, "qty").mid(0, 2), (QVariantList{2.0, 3.0}));
        QCOMPARE(codes(mine), (QStringList{"A1", "B2", "C3", "D4", "O1", "M1"}));
    }

    void unbufferedEditsWriteThrough() {
        Table first(m_mix);
        Table second(m_mix);
        first.setValue(u"qty", 4.0);
        QCOMPARE(columnOf(m_mix, "qty").front(), QVariant(4.0));

        // The other opening sees it after a refresh, and its own edit of the same record
        // keeps the first opening's change in the other field.
        QCOMPARE(second.value(u"qty"), QVariant(2.5));
        QVERIFY(second.refresh());
        QCOMPARE(second.value(u"qty"), QVariant(4.0));
        // Nothing was written since the last refresh, so there is nothing to take in and the
        // answer is false.
        QVERIFY(!second.refresh());
        first.setValue(u"code", "F1");
        // The second opening has not seen "F1" yet. Its edit may write only msx; putting back its
        // whole copy of the record would undo the new code.
        second.setValue(u"msx", "009");
        Table fresh(m_mix);
        QCOMPARE(fresh.text(u"code"), u"F1"_s);
        QCOMPARE(fresh.text(u"msx"), u"009"_s);
        QCOMPARE(fresh.value(u"qty"), QVariant(4.0));
    }

    void appendsFromAnotherOpeningAreKept() {
        Table first(m_mix);
        Table second(m_mix);
        first.appendBlank();
        first.setValue(u"code", "F1");
        second.appendBlank();
        second.setValue(u"code", "S1");
        // Its own copy had four records, but the first opening's append already took number 5.
        QCOMPARE(second.recno(), 6);
        QCOMPARE(columnOf(m_mix, "code").mid(4), (QVariantList{"F1", "S1"}));
    }

    void appendRowsTakesFieldsByName() {
        // Differs from the table in field order, in the case of QTY and in its widths, and has a
        // field that the table lacks.
        const std::vector<Field> source = {{"extra", FieldType::Text, 2, 0},
                                           {"QTY", FieldType::Number, 8, 3},
                                           {"code", FieldType::Text, 4, 0}};
        Table table(m_mix);
        table.appendRows(tableRows(source, {{"x", 1.25, "E5"}, {"y", 12.0, "F6"}}));
        QCOMPARE(table.recno(), 6);
        QCOMPARE(columnOf(m_mix, "code").mid(4), (QVariantList{"E5", "F6"}));
        // 1.25 lies exactly between two values of one decimal, so 1.3 shows that such a half is
        // rounded up.
        QCOMPARE(columnOf(m_mix, "qty").mid(4), (QVariantList{1.3, 12.0})); // to the field's one decimal

        // One value that does not fit, and none of the records is added.
        const QByteArray before = fileBytes(m_mix);
        QCOMPARE(errorOf([&] {
                     // Seven digits do not fit the six characters of qty. The bad row comes
                     // second, so G7, which would fit, must be held back as well.
                     table.appendRows(tableRows(source, {{"x", 1.0, "G7"}, {"y", 1234567.0, "H8"}}));
                 }),
                 TableErrorKind::BadValue);
        QCOMPARE(fileBytes(m_mix), before);
        QCOMPARE(table.recordCount(), 6);
    }

    void createdTableStartsEmpty() {
        const auto table = Table::create(m_dir.filePath("saveBps"), kMixFields, buffered());
        QVERIFY(table->eof());
        table->appendBlank();
        table->setValue(u"code", "T1");
        table->commit();
        QCOMPARE(columnOf(table->path(), "code"), QVariantList{"T1"});
        // Creating again replaces it without asking.
        QCOMPARE(Table::create(m_dir.filePath("saveBps"), kMixFields)->recordCount(), 0);
    }

    void wholeTableIsReplacedAtomically() {
        Table open(m_mix);
        writeTable(m_mix, tableRows(kMixFields, {{"N1"}, {"N2"}}));
        QCOMPARE(codes(open), (QStringList{"A1", "B2", "C3", "D4"})); // still its own copy
        QVERIFY(open.refresh());
        QCOMPARE(codes(open), (QStringList{"N1", "N2"}));

        // A write that fails half-way leaves the old file as it was and no trace beside it.
        const QByteArray before = fileBytes(m_mix);
        // Hidden files are listed too, because the temporary files have names that begin with a
        // dot.
        const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        try {
            replaceFileAtomically(m_mix, [](const QString& temp) {
                QFile half(temp);
                QVERIFY(half.open(QIODevice::WriteOnly));
                half.write("half a table");
                // Thrown after part of the data is written; it has to reach the catch below with
                // its type unchanged.
                throw std::runtime_error("disk full");
            });
            QFAIL("no failure");
        } catch (const std::runtime_error&) {
        }
        QCOMPARE(fileBytes(m_mix), before);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    // A table opened to be replaced whole reads its fields but none of its old records;
    // after the replacement it holds the new records as written, without reading them back,
    // and another opening reads the same.
    void tableOpenedForReplacing() {
        Table open(m_mix, {.fieldsOnly = true});
        QCOMPARE(open.recordCount(), 0);
        QVERIFY(open.layout() == Layout(kMixFields));
        open.replaceWith(tableRows(kMixFields, {{"N1"}, {"N2"}, {"N3"}}));
        QCOMPARE(codes(open), (QStringList{"N1", "N2", "N3"}));
        // The table's own replacement must not look like a change made by someone else.
        QVERIFY(!open.refresh()); // what it holds is what the file holds
        open.first();
        open.setValue(u"code", "M1");
        open.commit();
        Table other(m_mix);
        QCOMPARE(codes(other), (QStringList{"M1", "N2", "N3"}));
    }

    // A rewrite killed before its rename leaves its hidden temporary file. The first opening
    // in the folder removes such leftovers, and only those: not a temporary a live writer
    // holds, not one that changed a moment ago, nothing of another pattern.
    void openingRemovesTemporariesLeftByAKilledRewrite() {
        QTemporaryDir folder;
        writeTable(folder.filePath("hab"), tableRows(kMixFields, {{"A1"}}));
        const QString table = folder.filePath("hab.dbf");
        const auto make = [&](const QString& name, qint64 secondsAgo) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("part of a table");
            // Flushed before the time is set, since a later write of buffered bytes would renew
            // it.
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
        };
        // Each name is kept for a reason of its own: changed just now, five characters at the end
        // where the removed names have six, no leading dot, not a table, something after the six
        // characters, or no such ending.
        const QStringList kept = {".hab.dbf.Zz9Yy8",   ".hab.dbf.abc12",       "hab.dbf.Ab12Cd",
                                  ".notes.txt.Ab12Cd", ".hab.dbf.Ab12Cd.keep", ".hab.dbf"};
        make(".hab.dbf.Zz9Yy8", 0);
        // An hour old, so that only their names can save them.
        for (const QString& name : kept.mid(1))
            make(name, 3600);
        make(".hab.dbf.Ab12Cd", 3600);
        make(".HAB.DBF.q1W2e3", 3600);

        // A writer still busy with its temporary file keeps it, however old it looks.
        replaceFileAtomically(table, [&](const QString& temp) {
            QFile file(temp);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The table's own content, so that it can still be opened once the replacement is
            // done.
            file.write(fileBytes(table));
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
            // The file now looks an hour old and this handle is closed, so neither of these can be
            // what spares it.
            file.close();
            // The two are .hab.dbf.Ab12Cd and .HAB.DBF.q1W2e3: the pattern ignores case.
            QCOMPARE(removeStaleTemporaries(folder.path()), 2);
            QVERIFY(QFile::exists(temp));
        });

        // Made again, because the call above removed it. This time opening the table has to do the
        // work.
        make(".hab.dbf.Ab12Cd", 3600);
        Table open(table);
        QStringList expected = kept + QStringList{"hab.dbf", "hab.dbf.lck"};
        QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        // The order of entryList depends on its sorting rules, so both lists are sorted the same
        // way before they are compared.
        expected.sort();
        files.sort();
        QCOMPARE(files, expected);
    }

    void replacementSwapsWholeFilesEitherWay_data() {
        QTest::addColumn<Durability>("durability");
        QTest::newRow("durable") << Durability::Durable;
        QTest::newRow("scratch") << Durability::Scratch;
    }
    // Scratch skips only the flush to disk: the swap, the permissions and the clean-up on a
    // failed write are the same.
    void replacementSwapsWholeFilesEitherWay() {
        QFETCH(Durability, durability);
        QVERIFY(QFile::setPermissions(m_mix, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup));
        // Read back instead of reusing the flags just set, because Qt also reports the flags of
        // the current user.
        const QFileDevice::Permissions permissions = QFile::permissions(m_mix);
        const QStringList files = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        const auto replaceWith = [&](const QByteArray& bytes, bool fail) {
            replaceFileAtomically(
                m_mix,
                [&](const QString& temp) {
                    QFile file(temp);
                    QVERIFY(file.open(QIODevice::WriteOnly));
                    file.write(bytes);
                    if (fail) throw std::runtime_error("disk full");
                },
                durability);
        };

        replaceWith("new table", false);
        QCOMPARE(fileBytes(m_mix), QByteArray("new table"));
        QCOMPARE(QFile::permissions(m_mix), permissions);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, replaceWith("half a", true));
        QCOMPARE(fileBytes(m_mix), QByteArray("new table"));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    void editsWithoutARecordAreRefused() {
        Table table(m_mix);
        QVERIFY(!table.goTo(0));
        QCOMPARE(errorOf([&] { table.setValue(u"code", "X"); }), TableErrorKind::NoRecord);
        QCOMPARE(errorOf([&] { table.deleteRecord(); }), TableErrorKind::NoRecord);
        // There is still no current record here, so an unknown field name is reported ahead of the
        // lack of a record.
        QCOMPARE(errorOf([&] { table.setValue(u"nosuch", "X"); }), TableErrorKind::NoSuchField);
        QCOMPARE(errorOf([&] { Table missing(m_dir.filePath("missing")); }), TableErrorKind::NotFound);
        // A failed opening must not leave a lock file for a table that does not exist.
        QVERIFY(!QFile::exists(m_dir.filePath("missing.dbf.lck")));
    }
};

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
