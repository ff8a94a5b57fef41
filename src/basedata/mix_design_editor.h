#pragma once

#include "basedata/super_screen_context.h"
#include "basedata/super_screen_entry_format.h"
#include "shell/mix_designs.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tovrel::basedata {

// The mix design editor of the basic-data screen: the designs of unit 1's current mix
// number (read-only rows), one entry box per grid column, and the add, change and delete
// of one design in mdesign. The screen binds its grid and boxes to this.
class MixDesignEditor {
public:
    // The grid columns and entry boxes, in display order.
    enum Column {
        Code,
        Gmax,
        Hcgd,
        Slmp,
        G1,
        G2,
        S1,
        S2,
        C1,
        C2,
        C3,
        C4,
        W1,
        W2,
        A1,
        A2,
        A3,
        A4,
        A5,
        A6,
        A7,
        Pp,
        Gol1,
        ColumnCount
    };

    explicit MixDesignEditor(SuperScreenContext context);

    static QString caption(int column);
    // What the column's box takes: every value the column may hold.
    static EntryFormat entryFormat(int column);
    // The grid text of a design's column: rounded to the grid's format, C3 and P P as stored.
    static QString displayText(const MixDesign& design, int column);
    // The text a box takes from a design: the stored value itself, never the grid's text.
    static QString storedBoxText(const MixDesign& design, int column);

    // gridchk: i_msx from sx of pp1, then the mix set of that number by code.
    void reload();
    const std::vector<MixDesign>& rows() const { return m_rows; }
    // The highlighted row; nothing when the grid stands after its last row.
    std::optional<int> currentRow() const { return m_current; }
    // Moving to a row: its stored values into the entry boxes. A box that still holds the
    // text it was given writes that stored value back unchanged.
    void selectRow(int row);

    QString entry(int column) const { return m_entries[static_cast<std::size_t>(column)]; }
    void setEntry(int column, const QString& text) { m_entries[static_cast<std::size_t>(column)] = text; }

    // The buttons "시방배합추가", "시방배합수정", "시방배합삭제". Each first checks the boxes
    // it needs and refuses bad input with a message, writing nothing; after the operation
    // the rows are reloaded and the current row is the one of the code.
    void add();
    void change();
    void remove();

private:
    std::optional<int> readCode();
    std::optional<MixDesign> readDesign();
    int unitMixNumber(int unit);
    void reloadAt(int code);
    QString questionHead(int code) const;
    QString designKey(int mixNumber, int code) const;
    std::optional<MixDesign> storedDesign(int mixNumber, int code) const;

    SuperScreenContext m_ctx;
    std::vector<MixDesign> m_rows;
    std::optional<int> m_current;
    std::optional<MixDesign> m_copied; // the design last copied into the boxes
    std::array<QString, ColumnCount> m_entries;
};

} // namespace tovrel::basedata
