#pragma once

#include "basedata/time_band_editor.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QTableView;

namespace tovrel::basedata {

class SuperScreenGridModel;

// The time-band area of the basic-data screen: the grid of the unit's bands, one entry box
// under each of its columns (objects named like the columns: "TIME", "SMG1", … "hoy1"),
// "설정값 저장" and the two copy buttons.
class TimeBandEditorView final : public QWidget {
public:
    TimeBandEditorView(TimeBandEditor& editor, QWidget* parent = nullptr);

    // grid_pp: the rows of the current unit; the first row is highlighted and selected,
    // its values in the boxes.
    void reload();

    void pressSave();
    void pressCopy1To2();
    void pressCopy2To1();

    QTableView& grid() { return *m_grid; }
    QLineEdit& entryBox(int column) { return *m_boxes[static_cast<std::size_t>(column)]; }

private:
    void followCurrentRow(const QModelIndex& current);
    void showRowsAt(std::optional<int> position);
    void showBoxes();
    void fitHeight();

    TimeBandEditor& m_editor;
    SuperScreenGridModel* m_model;
    QTableView* m_grid;
    std::array<QLineEdit*, TimeBandEditor::ColumnCount> m_boxes{};
    bool m_binding = false;
};

} // namespace tovrel::basedata
