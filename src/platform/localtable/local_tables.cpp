/*
 * Keeps open tables in a map from slot number to alias and owned Table. open and put both end by
 * selecting the slot they filled, and lookups by alias go through slotOf to a slot number. A
 * reference handed out stays valid until its slot is closed or filled again.
 */
#include "platform/localtable/local_tables.h"

#include "platform/localtable/table_error.h"

#include <QFileInfo>

namespace tovrel::localtable {
namespace {

[[noreturn]] void emptySlot(const QString& which) {
    throw TableError(TableErrorKind::EmptySlot, QStringLiteral("열린 테이블이 없습니다: %1").arg(which));
}

} // namespace

Table& LocalTables::open(int slot, const QString& name, const QString& alias, OpenOptions options) {
    // Backslashes become slashes so that QFileInfo finds the folder part on every platform:
    // "data\orders.v1.dbf" gives "orders.v1".
    const QString aliasOrName =
        alias.isEmpty() ? QFileInfo(QString(name).replace(u'\\', u'/')).completeBaseName() : alias;
    const int holder = slotOf(aliasOrName);
    if (holder != 0 && holder != slot)
        throw TableError(TableErrorKind::AliasInUse,
                         QStringLiteral("이미 쓰는 별칭입니다: %1").arg(aliasOrName));
    // The old table goes before the new one is opened, so if opening throws, the slot is left
    // empty and the selection unchanged.
    close(slot);
    return put(slot, std::make_unique<Table>(name, options), aliasOrName);
}

Table& LocalTables::put(int slot, std::unique_ptr<Table> table, const QString& alias) {
    const int holder = slotOf(alias);
    if (holder != 0 && holder != slot)
        throw TableError(TableErrorKind::AliasInUse, QStringLiteral("이미 쓰는 별칭입니다: %1").arg(alias));
    // Taken before the move; the Table itself stays where it is when its unique_ptr moves.
    Table& opened = *table;
    m_slots[slot] = Slot{alias, std::move(table)};
    m_selected = slot;
    return opened;
}

void LocalTables::select(int slot) {
    m_selected = slot;
}

void LocalTables::select(const QString& alias) {
    const int slot = slotOf(alias);
    if (slot == 0) emptySlot(alias);
    m_selected = slot;
}

Table& LocalTables::at(int slot) const {
    const auto found = m_slots.find(slot);
    if (found == m_slots.end()) emptySlot(QString::number(slot));
    return *found->second.table;
}

Table& LocalTables::at(const QString& alias) const {
    const int slot = slotOf(alias);
    if (slot == 0) emptySlot(alias);
    return at(slot);
}

int LocalTables::slotOf(const QString& alias) const {
    for (const auto& [slot, entry] : m_slots)
        if (entry.alias.compare(alias, Qt::CaseInsensitive) == 0) return slot;
    // 0 can mean "none" because slots count from 1.
    return 0;
}

QString LocalTables::aliasOf(int slot) const {
    const auto found = m_slots.find(slot);
    return found == m_slots.end() ? QString() : found->second.alias;
}

int LocalTables::freeSlot() const {
    int slot = 1;
    while (m_slots.contains(slot))
        ++slot;
    return slot;
}

void LocalTables::close(int slot) {
    // The selection is not moved: closing the selected slot makes current() throw until another
    // table is selected or opened.
    m_slots.erase(slot);
}

void LocalTables::closeAll() {
    m_slots.clear();
}

void LocalTables::refreshAll() {
    for (auto& [slot, entry] : m_slots)
        entry.table->refresh();
}

} // namespace tovrel::localtable
