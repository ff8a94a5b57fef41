#pragma once

#include "platform/core/clock.h"
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/record_order.h"
#include "platform/localtable/table_data.h"
#include "platform/localtable/table_lock.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tovrel::localtable {

struct OpenOptions {
    OpenMode mode = OpenMode::Shared;
    // Buffered: edits stay in memory until commit(). Unbuffered: each edit is written at once.
    bool buffered = false;
    LockRetry retry = LockRetry::standard();
    // The date written into file headers; the system clock when null.
    const Clock* clock = nullptr;
    // Only the fields are read, no record: for a table that is to be replaced whole
    // (replaceWith), whose old records would be read only to be thrown away.
    bool fieldsOnly = false;
};

// One opening of a table file. The opening reads the whole file into memory and serves
// every read from there; refresh() takes in what other openings wrote since.
//
// Reads see only the visible records: not deleted, passing the standing filter, in the
// current order. Record numbers (recno) are the 1-based positions in the file, stable
// while the file is open: deleted records keep their number, new ones come at the end.
//
// Writing. An unbuffered opening writes each edit into the file at once, over the latest
// file content (what another opening wrote in the meantime is kept). A buffered opening
// collects edits until commit(), which is optimistic: when a record this opening changed
// or deleted was changed in the file since it was read, or the table was emptied or
// replaced, commit throws TableError (Conflict) and writes nothing; otherwise the changed
// records are written in place and the new ones appended after the file's last record.
// Closing an opening discards edits it did not commit.
class Table {
public:
    // Opens an existing table (see tableFilePath for how a name finds its file). Throws
    // TableError: NotFound, Locked when another opening holds it exclusively (or holds it at
    // all, when this one asks for exclusive use), FileError.
    explicit Table(const QString& name, OpenOptions options = {});
    // A new, empty table of these fields in place of any table of that name, then opened.
    static std::unique_ptr<Table> create(const QString& name, std::vector<Field> fields,
                                         OpenOptions options = {});
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    QString path() const { return m_path; }
    OpenMode mode() const { return m_options.mode; }
    bool isBuffered() const { return m_options.buffered; }
    const Layout& layout() const { return m_data.layout(); }
    int fieldIndex(QStringView name) const { return m_data.fieldIndex(name); }
    // Every record in memory, deleted ones and uncommitted edits included.
    const TableData& data() const { return m_data; }

    // Navigation; each returns whether it landed on a visible record.
    bool first();
    bool last();
    bool next();          // at the last visible record: to the end (eof)
    bool previous();      // at the first: stays there with bof() set; from the end: to the last
    bool goTo(int recno); // any record, deleted or filtered out too; outside the file: eof
    bool eof() const { return m_row < 0; }
    bool bof() const { return m_bof; }
    int recno() const { return m_row < 0 ? m_data.rowCount() + 1 : m_row + 1; }
    int recordCount() const;                 // visible records
    std::vector<int> visibleRecords() const; // their record numbers, in order

    // The current record; at the end every field reads as null.
    QVariant value(int field) const;
    QVariant value(QStringView name) const { return value(fieldIndex(name)); }
    QString text(QStringView name) const;
    std::optional<double> number(QStringView name) const { return number(fieldIndex(name)); }
    std::optional<double> number(int field) const;
    QDate date(QStringView name) const;
    bool isDeleted() const { return m_row >= 0 && m_data.isDeleted(m_row); }
    RecordRef current() const; // throws NoRecord at the end

    // Edits of the current record; at the end they throw NoRecord.
    void setValue(int field, const QVariant& value);
    void setValue(QStringView name, const QVariant& value) { setValue(fieldIndex(name), value); }
    void deleteRecord();
    // New records, which become current.
    void appendBlank();
    void appendCarry(); // starts as a copy of the current record (blank at the end)
    // Appends the visible rows of `rows` in one write, field by field of the same name.
    void appendRows(const TableData& rows);

    // Operations on the whole file, written at once even when buffered (pending edits are
    // dropped): emptying keeps the fields; replacing puts a whole new table in place.
    // Both write a new file and rename it over the old one.
    void zap();
    void replaceWith(TableData data);

    // Between two uses of an opening that is kept (the totals tables of a running pipeline):
    // park() drops what was not committed and lets go of the opening's lock; resume() takes
    // it again (throws as opening does), reads the file again only when another opening
    // changed it meanwhile, and goes to the first record. Nothing but resume() on a parked one.
    void park();
    void resume();

    bool hasPendingChanges() const;
    void commit();
    void revert();
    // Reads the file again when another opening changed it and nothing is pending here;
    // returns whether it did. The record pointer stays on its record number.
    bool refresh();

    void setFilter(RecordPredicate filter);
    void clearFilter() { m_filter = nullptr; }
    void setOrder(std::vector<OrderKey> keys);

private:
    struct FileStamp {
        quint64 changes = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp&) const = default;
    };
    FileStamp stampNow() const { return stampWith(m_lock->changeCount()); }
    FileStamp stampWith(quint64 changes) const;
    QDate today() const;

    bool isVisible(int row) const;
    int rowAt(int position) const;
    int positionOf(int row) const;
    void ensureOrder() const;
    bool seek(int position, int step);
    int currentRow() const;

    template <typename Edit> void change(Edit edit);
    void setRecord(int row, QByteArrayView record);
    int addRecord(QByteArrayView record);
    std::vector<int> pendingRows() const;
    void reload();
    void rebaseOnFile();
    void writePending(quint64 changes);
    void writeWholeFile(TableData data);

    QString m_path;
    OpenOptions m_options;
    std::unique_ptr<TableLock> m_lock;
    TableData m_data;
    FileStamp m_stamp;
    int m_baseCount = 0;                   // records the file had when last read or written
    std::map<int, QByteArray> m_originals; // file bytes of the records edited since then

    RecordPredicate m_filter;
    std::vector<OrderKey> m_orderKeys;
    mutable std::vector<int> m_order;      // rows in order
    mutable std::vector<int> m_positionOf; // and each row's place in it
    mutable bool m_orderDirty = true;

    int m_row = -1; // current row, -1 at the end
    bool m_bof = false;
};

// Puts a whole new table file in place of any table of that name (a query result, a work
// table rebuilt from a server query), written to a temporary file and renamed, so a crash
// never leaves half a table. Refused (Locked) while another opening holds it exclusively.
// Scratch tables, rebuilt at every use, need not wait for the disk (see Durability).
void writeTable(const QString& name, const TableData& data, LockRetry retry = LockRetry::standard(),
                const Clock* clock = nullptr, Durability durability = Durability::Durable);

} // namespace tovrel::localtable
