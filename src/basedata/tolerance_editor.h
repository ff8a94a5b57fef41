#pragma once

#include "basedata/super_screen_context.h"
#include "basedata/super_screen_entry_format.h"
#include "shell/plant_tables.h"

#include <QString>

namespace tovrel::basedata {

// The tolerance and increment editor of the basic-data screen: two one-row grids over the
// rand row of the current unit, typed into cell by cell, each written by its own button.
class ToleranceEditor {
public:
    enum class Grid { Tolerances, Increments };
    // The 19 columns of each grid, in display order: 18 materials, then kan or bno.
    static constexpr int kColumnCount = 19;

    explicit ToleranceEditor(SuperScreenContext context);

    static QString caption(Grid grid, int column);
    static EntryFormat format(Grid grid, int column);

    // Both grids read the plant's row of rand1 or rand2 by v_bp (zeros when it has none).
    void reload();
    // Whether the unit's table has a row to show (and to update).
    bool hasRow() const { return m_hasRow; }
    double value(Grid grid, int column) const;
    QString displayText(Grid grid, int column) const;
    // What a cell's editor starts from: the stored value, not the rounded display.
    QString editText(Grid grid, int column) const { return storedText(value(grid, column)); }
    // A typed cell: taken when it fits the column's entry format or is still the stored
    // value's text, otherwise refused with a message and the cell keeps its value.
    bool setCell(Grid grid, int column, const QString& typed);

    const Tolerances& tolerances() const { return m_tolerances; }
    const Increments& increments() const { return m_increments; }

    // "오차범위수정": the tolerance grid's row into the tolerance columns and kan, after the
    // question; "끝자리수수정": the increment grid's row into the increments and bno. Each
    // says what it saved for which unit, or why it saved nothing.
    void updateTolerances();
    void updateIncrements();

private:
    void update(Grid grid, const QString& question, const QString& what);
    double* cell(Grid grid, int column);

    SuperScreenContext m_ctx;
    Tolerances m_tolerances;
    Increments m_increments;
    bool m_hasRow = false;
};

} // namespace tovrel::basedata
