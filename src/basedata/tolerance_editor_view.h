#pragma once

#include "basedata/tolerance_editor.h"

#include <QWidget>

class QTableView;

namespace tovrel::basedata {

class SuperScreenGridModel;

// The tolerance and increment area of the basic-data screen: two one-row grids typed into
// directly ("toleranceGrid", "incrementGrid"), each with its button.
class ToleranceEditorView final : public QWidget {
public:
    ToleranceEditorView(ToleranceEditor& editor, QWidget* parent = nullptr);

    // Both grids read the unit's rand row again.
    void reload();

    void pressUpdateTolerances();
    void pressUpdateIncrements();

    QTableView& toleranceGrid() { return *m_toleranceGrid; }
    QTableView& incrementGrid() { return *m_incrementGrid; }

private:
    QTableView* addGrid(ToleranceEditor::Grid grid, const QString& objectName, SuperScreenGridModel*& model);

    ToleranceEditor& m_editor;
    SuperScreenGridModel* m_toleranceModel = nullptr;
    SuperScreenGridModel* m_incrementModel = nullptr;
    QTableView* m_toleranceGrid;
    QTableView* m_incrementGrid;
};

} // namespace tovrel::basedata
