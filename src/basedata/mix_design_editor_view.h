#pragma once

#include "basedata/mix_design_editor.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QTableView;

namespace tovrel::basedata {

class SuperScreenGridModel;

// The mix design area of the basic-data screen: the grid "시 방 배 합  재 료 량", the entry
// boxes "시 방 배 합 재료량 입 력" (objects "mixEntry0" … in grid order) and the three buttons.
class MixDesignEditorView final : public QWidget {
public:
    MixDesignEditorView(MixDesignEditor& editor, QWidget* parent = nullptr);

    // gridchk and a redraw.
    void reload();

    void pressAdd();
    void pressChange();
    void pressDelete();

    QTableView& grid() { return *m_grid; }
    QLineEdit& entryBox(int column) { return *m_boxes[static_cast<std::size_t>(column)]; }
    SuperScreenGridModel& model() { return *m_model; }

private:
    void followCurrentRow(const QModelIndex& current);
    void takeBoxes();
    void showBoxes();
    void showRows();

    MixDesignEditor& m_editor;
    SuperScreenGridModel* m_model;
    QTableView* m_grid;
    std::array<QLineEdit*, MixDesignEditor::ColumnCount> m_boxes{};
    bool m_binding = false;
};

} // namespace tovrel::basedata
