#pragma once

#include "platform/localtable/table.h"

#include <QString>
#include <map>
#include <memory>

namespace tovrel::localtable {

// The run's numbered slots of open tables, each under an alias, and which slot is selected.
// Routines hand tables to one another by slot number or alias. One file may be open in
// several slots at once, each an opening of its own. Slots are numbered from 1.
class LocalTables {
public:
    LocalTables() = default;
    LocalTables(const LocalTables&) = delete;
    LocalTables& operator=(const LocalTables&) = delete;

    // Closes whatever `slot` held, opens the table there under `alias` (the name given,
    // without folder and extension, when empty) and selects the slot. An alias that another
    // slot uses throws TableError (AliasInUse) before anything is closed.
    Table& open(int slot, const QString& name, const QString& alias = {}, OpenOptions options = {});
    // The same for an opening made elsewhere (a table just created, for instance).
    Table& put(int slot, std::unique_ptr<Table> table, const QString& alias);

    void select(int slot);
    void select(const QString& alias); // throws EmptySlot when no slot has the alias
    int selected() const { return m_selected; }

    // Throw TableError (EmptySlot) when the slot holds no table.
    Table& current() const { return at(m_selected); }
    Table& at(int slot) const;
    Table& at(const QString& alias) const;

    bool isOpen(int slot) const { return m_slots.contains(slot); }
    int slotOf(const QString& alias) const; // 0 when no slot has it
    QString aliasOf(int slot) const;
    int freeSlot() const; // the lowest slot without a table

    void close(int slot);
    void closeAll();
    // Takes in what other openings wrote, in every slot without pending edits.
    void refreshAll();

private:
    struct Slot {
        QString alias;
        std::unique_ptr<Table> table;
    };
    std::map<int, Slot> m_slots;
    int m_selected = 1;
};

} // namespace tovrel::localtable
