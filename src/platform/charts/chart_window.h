#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QHBoxLayout;
class QTabWidget;

namespace tovrel {
class Dialogs;
}

namespace tovrel::charts {

// A modeless window of charts, one tab each, with buttons that save the shown chart as PNG
// or PDF. Each tab keeps the function that builds its chart, so a filter change rebuilds
// the charts and a file gets a freshly drawn chart of its own.
class ChartWindow final : public QWidget {
    Q_OBJECT

public:
    using Build = std::function<QChart*()>;

    ChartWindow(const QString& title, Dialogs& dialogs, QWidget* parent = nullptr);

    void addChart(const QString& tab, const QString& fileStem, Build build);
    // Builds every tab's chart again from its function.
    void rebuild();
    // A row above the tabs for the caller's own controls (a filter).
    QHBoxLayout& controls() { return *m_controls; }

    int chartCount() const;
    QChartView& view(int tab) const;
    // Saves the shown tab's chart to `path` (.png or .pdf); the failure, or nothing.
    std::optional<QString> saveShown(const QString& path);

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void askAndSave(const QString& suffix);

    struct Tab {
        QString fileStem;
        Build build;
        QChartView* view;
    };
    Dialogs& m_dialogs;
    QTabWidget* m_tabs;
    QHBoxLayout* m_controls;
    std::vector<Tab> m_charts;
};

} // namespace tovrel::charts
