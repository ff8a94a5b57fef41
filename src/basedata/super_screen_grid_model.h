#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>
#include <optional>

namespace tovrel::basedata {

// A grid of the basic-data screen over rows held by an editor: the editor gives the texts,
// the model only shows them, highlights the current row and hands typed cells back (only
// where an edit function is given; the others are read-only).
class SuperScreenGridModel final : public QAbstractTableModel {
public:
    struct Source {
        std::function<int()> rowCount;
        std::function<QString(int row, int column)> text;
        // Takes a typed cell; false refuses it. Empty: the grid is read-only.
        std::function<bool(int row, int column, const QString& typed)> edit;
        // The text a cell's editor starts from; empty: the shown text.
        std::function<QString(int row, int column)> editText;
    };

    static const QColor kCurrentRow;

    SuperScreenGridModel(QStringList captions, Source source, QObject* parent = nullptr);

    // The editor's rows have changed.
    void refresh();
    void setCurrentRow(std::optional<int> row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_captions;
    Source m_source;
    std::optional<int> m_current;
};

} // namespace tovrel::basedata
