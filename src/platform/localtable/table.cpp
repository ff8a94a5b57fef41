/*
 * Keeps a table file's content in memory, serves reads and moves from that copy, and carries edits
 * back to the file under its lock. Record edits go through change(): unbuffered, it reloads if the
 * stamp shows a foreign write, then edits and writes; buffered, it edits memory and leaves the
 * writing to commit(). m_baseCount and m_originals describe what the file held, and pendingRows(),
 * revert() and the conflict test work from them. Rows count from 0 inside, record numbers from 1
 * outside; a position is a place in the current order and needs ensureOrder() first.
 */
#include "platform/localtable/table.h"

#include "platform/localtable/atomic_file.h"
#include "platform/localtable/cell_codec.h"
#include "platform/localtable/dbf_file.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <cstring>
#include <sys/stat.h>

namespace tovrel::localtable {
namespace {

// The fallback is a static object, so the returned reference stays valid after the call; a clock
// passed in must outlive its use.
const Clock& clockOrSystem(const Clock* clock) {
    static const SystemClock system;
    return clock ? *clock : system;
}

void writeFileAtomically(const QString& path, const TableData& data, const QDate& changed,
                         Durability durability = Durability::Durable) {
    replaceFileAtomically(
        path, [&](const QString& temp) { writeDbfFile(temp, data, changed); }, durability);
}

// The first opening in a folder in this run clears what a killed rewrite left there.
void tidyFolderOnce(const QString& path) {
    static QMutex mutex;
    static QSet<QString> tidied;
    const QString folder = QFileInfo(path).absolutePath();
    // Held through the removal as well, so a second opening in the same folder waits until the
    // clearing is done.
    const QMutexLocker locker(&mutex);
    if (tidied.contains(folder)) return;
    tidied.insert(folder);
    removeStaleTemporaries(folder);
}

[[noreturn]] void noRecord() {
    throw TableError(TableErrorKind::NoRecord, QStringLiteral("현재 레코드가 없습니다(파일 끝)"));
}

} // namespace

Table::Table(const QString& name, OpenOptions options) : m_path(tableFilePath(name)), m_options(options) {
    if (!QFileInfo(m_path).isFile())
        throw TableError(TableErrorKind::NotFound, QStringLiteral("테이블 파일이 없습니다: %1").arg(m_path));
    tidyFolderOnce(m_path);
    // The lock comes before the first read, and the read access lasts to the end of the
    // constructor, so the stamp and the records taken by reload() belong together.
    m_lock = std::make_unique<TableLock>(m_path, options.mode, options.retry);
    const TableLock::Access access = m_lock->forReading();
    reload();
    first();
}

Table::~Table() = default;

std::unique_ptr<Table> Table::create(const QString& name, std::vector<Field> fields, OpenOptions options) {
    // writeTable() takes and drops its own lock before the opening below asks for one, so
    // exclusive mode does not collide with it.
    writeTable(name, TableData(std::move(fields)), options.retry, options.clock);
    return std::make_unique<Table>(name, options);
}

// The write count is passed in so that a caller that has just raised it need not read it again.
// Size, time and inode also reveal a change that the count misses; a file replaced by renaming
// normally shows another inode. If stat fails, size stays -1, which no existing file's stamp has.
// A time of 5 s and 20 ns becomes 5'000'000'020.
Table::FileStamp Table::stampWith(quint64 changes) const {
    FileStamp stamp;
    stamp.changes = changes;
    struct stat info {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) == 0) {
        stamp.size = info.st_size;
        stamp.modifiedNs = static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        stamp.inode = info.st_ino;
    }
    return stamp;
}

QDate Table::today() const {
    return clockOrSystem(m_options.clock).today();
}

// ---- reading ----

bool Table::isVisible(int row) const {
    // The deletion mark is tested first, so the filter is not run on deleted records.
    return !m_data.isDeleted(row) && (!m_filter || m_filter(RecordRef(m_data, row)));
}

// Sorts lazily: edits and setOrder() just mark the order stale. All rows are in it, deleted and
// filtered ones too, so changing the filter needs no new sort. m_positionOf is the inverse of
// m_order: an order of {2, 0, 1} gives positions {1, 2, 0}.
void Table::ensureOrder() const {
    if (m_orderKeys.empty() || !m_orderDirty) return;
    m_order = orderRows(m_data, m_orderKeys);
    m_positionOf.assign(m_order.size(), 0);
    for (size_t position = 0; position < m_order.size(); ++position)
        m_positionOf[static_cast<size_t>(m_order[position])] = static_cast<int>(position);
    m_orderDirty = false;
}

int Table::rowAt(int position) const {
    return m_orderKeys.empty() ? position : m_order[static_cast<size_t>(position)];
}

int Table::positionOf(int row) const {
    return m_orderKeys.empty() ? row : m_positionOf[static_cast<size_t>(row)];
}

// Moves from `position` by `step` until a visible record; false (pointer unchanged) if none.
bool Table::seek(int position, int step) {
    ensureOrder();
    for (; position >= 0 && position < m_data.rowCount(); position += step) {
        const int row = rowAt(position);
        if (isVisible(row)) {
            m_row = row;
            m_bof = false;
            return true;
        }
    }
    return false;
}

bool Table::first() {
    if (seek(0, 1)) return true;
    m_row = -1;
    return false;
}

bool Table::last() {
    if (seek(m_data.rowCount() - 1, -1)) return true;
    m_row = -1;
    return false;
}

bool Table::next() {
    if (eof()) return false;
    ensureOrder();
    // The search starts from the current record's place even when that record is hidden. If an
    // edit changed its key, that place is the new one in the re-sorted order.
    if (seek(positionOf(m_row) + 1, 1)) return true;
    m_row = -1;
    return false;
}

bool Table::previous() {
    if (eof()) return last();
    ensureOrder();
    if (seek(positionOf(m_row) - 1, -1)) return true;
    // seek() found nothing earlier, so first() settles on the first visible record. The flag is
    // set afterwards because a successful seek() clears it.
    first();
    m_bof = true;
    return false;
}

bool Table::goTo(int recno) {
    m_bof = false;
    // With 5 records, 3 selects row 2, while 0 and 6 both give the end.
    m_row = recno >= 1 && recno <= m_data.rowCount() ? recno - 1 : -1;
    return m_row >= 0;
}

int Table::recordCount() const {
    int count = 0;
    for (int row = 0; row < m_data.rowCount(); ++row)
        if (isVisible(row)) ++count;
    return count;
}

std::vector<int> Table::visibleRecords() const {
    ensureOrder();
    std::vector<int> records;
    for (int position = 0; position < m_data.rowCount(); ++position)
        if (const int row = rowAt(position); isVisible(row)) records.push_back(row + 1);
    return records;
}

QVariant Table::value(int field) const {
    // Checked before the end test, so a bad field number is not hidden by the null that the end
    // returns.
    m_data.layout().check(field);
    return eof() ? QVariant() : m_data.value(m_row, field);
}

QString Table::text(QStringView name) const {
    const int field = fieldIndex(name);
    return eof() ? QString() : m_data.text(m_row, field);
}

std::optional<double> Table::number(int field) const {
    m_data.layout().check(field);
    return eof() ? std::nullopt : m_data.number(m_row, field);
}

QDate Table::date(QStringView name) const {
    const int field = fieldIndex(name);
    return eof() ? QDate() : m_data.date(m_row, field);
}

RecordRef Table::current() const {
    return RecordRef(m_data, currentRow());
}

int Table::currentRow() const {
    if (eof()) noRecord();
    return m_row;
}

void Table::setFilter(RecordPredicate filter) {
    m_filter = std::move(filter);
}

// The current record stays where it is; the next move continues from its place in the new order.
void Table::setOrder(std::vector<OrderKey> keys) {
    for (const OrderKey& key : keys)
        fieldIndex(key.field);
    m_orderKeys = std::move(keys);
    m_orderDirty = true;
}

// ---- editing ----

// An edit runs on the latest file content when unbuffered, and is written at once.
template <typename Edit> void Table::change(Edit edit) {
    if (m_options.buffered) {
        edit();
        return;
    }
    // Access is held from the comparison to the write, so no other opening can write between the
    // reload and the edit based on it.
    const TableLock::Access access = m_lock->forWriting();
    const FileStamp now = stampNow();
    if (now != m_stamp) reload();
    try {
        edit();
        writePending(now.changes);
    } catch (...) {
        revert(); // what did not reach the file is not kept either
        throw;
    }
}

void Table::setRecord(int row, QByteArrayView record) {
    const QByteArrayView old = m_data.recordBytes(row);
    // The bytes are saved at the first edit only, so later edits of the record still compare with
    // and revert to what the file held. Appended rows need no entry, since revert() cuts them off.
    if (row < m_baseCount && !m_originals.contains(row)) m_originals.emplace(row, old.toByteArray());
    for (const OrderKey& key : m_orderKeys) {
        const int field = m_data.fieldIndex(key.field);
        const int offset = m_data.layout().offset(field);
        // Only a changed key field makes the order stale. Deleting changes just the mark in byte 0
        // and keeps the order, which includes deleted rows.
        if (std::memcmp(old.data() + offset, record.data() + offset,
                        static_cast<size_t>(m_data.layout().field(field).width)) != 0)
            m_orderDirty = true;
    }
    m_data.setRecordBytes(row, record);
}

int Table::addRecord(QByteArrayView record) {
    m_row = m_data.appendRecord(record);
    m_bof = false;
    m_orderDirty = true;
    return m_row;
}

void Table::setValue(int field, const QVariant& value) {
    m_data.layout().check(field);
    change([&] {
        // Asked for inside the edit, because the reload in change() can leave the pointer at the
        // end when the file has become shorter.
        const int row = currentRow();
        QByteArray record = m_data.recordBytes(row).toByteArray();
        encodeCell(m_data.layout().field(field), value, record.data() + m_data.layout().offset(field));
        setRecord(row, record);
    });
}

void Table::deleteRecord() {
    change([&] {
        const int row = currentRow();
        QByteArray record = m_data.recordBytes(row).toByteArray();
        record[0] = '*';
        setRecord(row, record);
    });
}

void Table::appendBlank() {
    // A record of spaces is both blank and not deleted, as the deletion mark is its first byte.
    change([&] { addRecord(QByteArray(m_data.layout().recordLength(), ' ')); });
}

void Table::appendCarry() {
    change([&] {
        if (eof()) {
            addRecord(QByteArray(m_data.layout().recordLength(), ' '));
            return;
        }
        QByteArray record = m_data.recordBytes(m_row).toByteArray();
        // goTo() can stand on a deleted record; the copy must not inherit its mark.
        record[0] = ' ';
        addRecord(record);
    });
}

void Table::appendRows(const TableData& rows) {
    // Each field of ours takes the source field of the same name; the bytes are copied as
    // they are when both fields are defined alike. All records are made before any is
    // added, so a value that does not fit adds none.
    const Layout& target = m_data.layout();
    std::vector<int> sourceField;
    for (const Field& field : target.fields())
        sourceField.push_back(rows.layout().indexOf(field.name));
    std::vector<QByteArray> records;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.isDeleted(row)) continue;
        QByteArray record(target.recordLength(), ' ');
        for (int field = 0; field < target.count(); ++field) {
            const int source = sourceField[static_cast<size_t>(field)];
            // A field without a namesake in the source keeps the spaces the record was made with.
            if (source < 0) continue;
            char* out = record.data() + target.offset(field);
            if (rows.layout().field(source) == target.field(field))
                std::memcpy(out, rows.cell(row, source), static_cast<size_t>(target.field(field).width));
            else
                encodeCell(target.field(field), rows.value(row, source), out);
        }
        records.push_back(std::move(record));
    }
    change([&] {
        for (const QByteArray& record : records)
            addRecord(record);
    });
}

// ---- the file ----

bool Table::hasPendingChanges() const {
    return !pendingRows().empty();
}

// An edited record whose bytes are back to the original does not count as pending. Edited rows
// come first in ascending order, then the appended ones in the order they were added, which is
// also the order rebaseOnFile() appends them in.
std::vector<int> Table::pendingRows() const {
    std::vector<int> rows;
    for (const auto& [row, original] : m_originals)
        if (m_data.recordBytes(row) != QByteArrayView(original)) rows.push_back(row);
    for (int row = m_baseCount; row < m_data.rowCount(); ++row)
        rows.push_back(row);
    return rows;
}

// Reads the whole file (under access) and keeps the record pointer on its number.
void Table::reload() {
    // Replaces memory without looking at pending edits, so callers must have none: refresh() tests
    // for them, park() has reverted them before resume(), and an unbuffered opening keeps none
    // between edits.
    m_stamp = stampNow();
    m_data = readDbfFile(m_path, !m_options.fieldsOnly);
    m_baseCount = m_data.rowCount();
    m_originals.clear();
    m_orderDirty = true;
    if (m_row >= m_data.rowCount()) m_row = -1;
}

// The file changed since it was read: carry this opening's edits over to its current
// content, unless another opening changed one of the same records.
void Table::rebaseOnFile() {
    TableData current = readDbfFile(m_path);
    const auto conflict = [this] {
        throw TableError(
            TableErrorKind::Conflict,
            QStringLiteral("다른 곳에서 먼저 고친 자료가 있어 저장하지 않았습니다: %1").arg(m_path));
    };
    // The count test also guarantees that each edited row exists in the file before its bytes are
    // compared below. Nothing of this object has changed yet, so after a conflict the pending
    // edits are still there.
    if (!(current.layout() == m_data.layout()) || current.rowCount() < m_baseCount) conflict();
    const std::vector<int> pending = pendingRows();
    for (const int row : pending)
        if (row < m_baseCount && current.recordBytes(row) != QByteArrayView(m_originals.at(row))) conflict();

    const int fileCount = current.rowCount();
    std::map<int, QByteArray> originals;
    for (const int row : pending) {
        if (row >= m_baseCount) {
            current.appendRecord(m_data.recordBytes(row));
            continue;
        }
        originals.emplace(row, current.recordBytes(row).toByteArray());
        current.setRecordBytes(row, m_data.recordBytes(row));
    }
    // An appended record moves up by what others added: with 10 records read and 12 now in the
    // file, a pointer on row 10 goes to row 12.
    if (m_row >= m_baseCount) m_row += fileCount - m_baseCount;
    m_data = std::move(current);
    m_originals = std::move(originals);
    m_baseCount = fileCount;
    m_orderDirty = true;
}

// Writes the pending records in place (under write access, `changes` the write count read
// under it).
void Table::writePending(quint64 changes) {
    const std::vector<int> rows = pendingRows();
    if (!rows.empty()) {
        updateDbfRecords(m_path, m_data, rows, today());
        changes = m_lock->countChangeFrom(changes);
    }
    // Stamped after the write, so this opening does not take its own change for a foreign one. If
    // the write throws, the pending edits are still recorded: commit() leaves them for another
    // try, while change() reverts them.
    m_stamp = stampWith(changes);
    m_baseCount = m_data.rowCount();
    m_originals.clear();
}

void Table::commit() {
    if (!hasPendingChanges()) return;
    const TableLock::Access access = m_lock->forWriting();
    const FileStamp now = stampNow();
    if (now != m_stamp) rebaseOnFile();
    writePending(now.changes);
}

void Table::park() {
    // Data and stamp remain after the revert, which lets resume() skip reading a file that has not
    // changed.
    revert();
    m_lock->releaseOpening();
}

void Table::resume() {
    m_lock->retakeOpening();
    try {
        const TableLock::Access access = m_lock->forReading();
        if (stampNow() != m_stamp) reload();
    } catch (...) {
        // Gives the opening's lock back, so a failed resume leaves the table parked.
        m_lock->releaseOpening();
        throw;
    }
    first();
}

void Table::revert() {
    // Originals exist just for rows below m_baseCount, so restoring them and cutting off the rest
    // gives the content last read or written.
    for (const auto& [row, original] : m_originals)
        m_data.setRecordBytes(row, original);
    m_data.truncate(m_baseCount);
    m_originals.clear();
    m_orderDirty = true;
    if (m_row >= m_data.rowCount()) m_row = -1;
}

bool Table::refresh() {
    if (hasPendingChanges()) return false;
    const TableLock::Access access = m_lock->forReading();
    if (stampNow() == m_stamp) return false;
    reload();
    return true;
}

void Table::writeWholeFile(TableData data) {
    const TableLock::Access access = m_lock->forWriting();
    // The file is replaced before memory is touched, so a failed write leaves the old records and
    // pending edits in place.
    writeFileAtomically(m_path, data, today());
    const quint64 changes = m_lock->countChange();
    // The file now holds exactly these records: they are kept, not read back.
    m_data = std::move(data);
    m_stamp = stampWith(changes);
    m_baseCount = m_data.rowCount();
    m_originals.clear();
    m_orderDirty = true;
    m_row = -1;
}

void Table::zap() {
    writeWholeFile(TableData(m_data.layout().fields()));
}

void Table::replaceWith(TableData data) {
    writeWholeFile(std::move(data));
    first();
}

void writeTable(const QString& name, const TableData& data, LockRetry retry, const Clock* clock,
                Durability durability) {
    const QString path = tableFilePath(name);
    // Taken as a shared opening, which is what makes an exclusive holder refuse the write.
    const TableLock lock(path, OpenMode::Shared, retry);
    const TableLock::Access access = lock.forWriting();
    writeFileAtomically(path, data, clockOrSystem(clock).today(), durability);
    // The raised count changes the stamp that other openings of this file compare at their next
    // refresh, unbuffered edit or commit.
    lock.countChange();
}

} // namespace tovrel::localtable
