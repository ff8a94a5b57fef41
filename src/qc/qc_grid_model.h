#pragma once

#include "platform/localtable/field.h"
#include "qc/truck_row.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <map>
#include <span>
#include <vector>

namespace tovrel::qc {

// The 32 columns of the QC grid over the truck rows of the work table. Every cell is
// editable; the current row is highlighted, the others banded by row number.
class QcGridModel final : public QAbstractTableModel {
public:
    enum Column {
        Date,
        RealMoisture,
        PanelMoisture,
        Time,
        Batch,
        MixCode,
        MixType,
        Vehicle,
        Volume,
        G1,
        G2,
        S1,
        S2,
        W1,
        W2,
        C1,
        C2,
        C3,
        Ad1,
        Ad2,
        Ad3,
        Ad4,
        DrySand,
        ActualWater,
        ActualWc,
        ActualSa,
        Test28,
        Predicted28,
        Spare1,
        Spare2,
        Spare3,
        Spare4,
        ColumnCount
    };

    static const QColor kCurrentRow;
    static const QColor kEvenRow;
    static const QColor kOddRow;
    // A typed value not yet saved: in an input column, and (a warning) over a weighed,
    // derived or identifying value, whose query value the tooltip names.
    static const QColor kChangedInput;
    static const QColor kChangedOther;
    // The header of the columns the user types into.
    static const QColor kInputHeader;
    // A real surface moisture the query filled in (no meter value): shown in this colour and
    // in italics, its tooltip saying where the value comes from.
    static const QColor kFilledValue;
    static QString filledTooltip(MoistureOrigin origin);
    // The columns at the left that identify a truck and stay in view while scrolling.
    static constexpr int kFrozenColumns = MixType + 1;

    explicit QcGridModel(QObject* parent = nullptr);

    // Shows the first `count` of `rows`. The rows stay the caller's (the session's): the grid
    // keeps no copy, its edits go into them, and they must outlive the view until the next
    // showRows or clear. Called again on the same rows with a larger count, the rows behind
    // the shown ones are added, as a long query delivers them.
    void showRows(std::vector<TruckRow>& rows, std::size_t count);
    void showRows(std::vector<TruckRow>& rows) { showRows(rows, rows.size()); }
    // Shows no rows.
    void clear();
    // The captions of columns 29 to 32 after each query: the item names of the spare values.
    void setSpareCaptions(const QStringList& captions);
    // Row numbers count from 1, as the plant's current-row number does.
    void setCurrentRow(int rowNumber);
    int currentRow() const { return m_current; }

    // The table column name behind a grid column (e.g. "ssms1"), and its work-table field.
    static QString columnName(int column);
    static localtable::Field field(int column);
    // The columns that are typed into: the real surface moisture, the two 28-day values and
    // the four spare values.
    static bool isInputColumn(int column);

    // Cells typed into since the rows were shown or last saved.
    bool hasChanges() const { return !m_original.empty(); }
    // The rows (indexes) that were saved: their cells are no longer marked.
    void markSaved(std::span<const std::size_t> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The shown row at `index`, or null while the rows are shorter than what is shown (a
    // failed query empties them before the grid is cleared).
    TruckRow* shownRow(const QModelIndex& index) const;

    std::vector<TruckRow>* m_rows = nullptr;
    std::size_t m_shown = 0;
    QStringList m_captions;
    std::vector<int> m_rowColumn; // grid column → TruckRow column
    int m_current = 1;
    std::map<std::pair<int, int>, QVariant> m_original; // (row, grid column) → the value before typing
    std::map<int, MoistureOrigin> m_originBefore;       // row → where its moisture came from before typing
};

} // namespace tovrel::qc
