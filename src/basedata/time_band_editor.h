#pragma once

#include "basedata/super_screen_context.h"
#include "basedata/super_screen_entry_format.h"
#include "shell/plant_tables.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tovrel::basedata {

// The time-band editor of the basic-data screen: the band rows of the current unit's pp
// table (d_pp1), one entry box per edited column, the save of the selected row and the
// copy of every band between the units.
class TimeBandEditor {
public:
    // The grid columns and entry boxes, in display order.
    enum Column {
        Time,
        Smg1,
        Smg2,
        Smg3,
        Sms1,
        Sms2,
        Sms3,
        Ejg1s1,
        Ejg1s2,
        Ejg1s3,
        Ejg2s1,
        Ejg2s2,
        Ejg2s3,
        Ejs1g1,
        Ejs1g2,
        Ejs1g3,
        Ejs2g1,
        Ejs2g2,
        Ejs2g3,
        Ejs3g1,
        Ejs3g2,
        Ejs3g3,
        Hoy1,
        ColumnCount
    };

    explicit TimeBandEditor(SuperScreenContext context);

    // The column's caption ("S1") and the caption of its group ("G1속"; empty for TIME); the
    // two together name the column in messages ("G1속 S1").
    static QString caption(int column);
    static QString group(int column);
    static QString fullCaption(int column);
    // The entry box's name, the table column it writes ("TIME", "SMG1", … "hoy1").
    static QString boxName(int column);
    static QString displayText(const TimeBandRow& row, int column);

    // grid_pp: the rows of pp1 or pp2 by v_bp, in identity_column order. The selected row
    // and the boxes stay, unless the rows are of another unit than the selected row's: then
    // nothing is selected and the boxes are emptied, so that a save never writes into the
    // other unit's row that happens to have the same identity_column.
    void reload();
    const std::vector<TimeBandRow>& rows() const { return m_rows; }
    // The identity_column of the selected row.
    std::optional<int> selectedRow() const { return m_selected; }
    // The grid position of the selected row, when it is among the rows.
    std::optional<int> selectedPosition() const;
    // Moving to a row: it becomes the selected row, its stored values go into the boxes. A
    // box that still holds the text it was given writes that stored value back unchanged.
    void selectRow(int position);

    QString entry(int column) const { return m_entries[static_cast<std::size_t>(column)]; }
    void setEntry(int column, const QString& text) { m_entries[static_cast<std::size_t>(column)] = text; }

    // "설정값 저장": the boxes into the selected row after the question, then a reload. A
    // TIME that is not HHMM or a number outside its format is refused with a message and
    // nothing is asked or written; without a selected row the user is told to pick one.
    // True when the question was answered Yes and the rows were reloaded.
    bool save();
    // "1호기->2호기" (1, 2) and "2호기->1호기" (2, 1): every band of one unit into the row at
    // the same position of the other. The rows are not reloaded.
    void copy(int fromUnit, int toUnit);

private:
    std::optional<TimeBandRow> readEntries();

    SuperScreenContext m_ctx;
    std::vector<TimeBandRow> m_rows;
    int m_rowsUnit = 0;
    std::optional<int> m_selected;
    int m_selectedUnit = 0;
    std::optional<TimeBandRow> m_copied; // the row last copied into the boxes
    std::array<QString, ColumnCount> m_entries;
};

// Whether a typed band start is a clock time HHMM: one to four digits, hours 0 … 23 and
// minutes 0 … 59, or 2400, which closes the day's last band ("0800", "800", "0", "2400").
bool isBandTime(QStringView typed);

} // namespace tovrel::basedata
