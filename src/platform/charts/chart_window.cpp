/*
 * Shows charts in tabs and saves the visible one to a file. Each tab keeps the function that
 * builds its chart: addChart calls it for the view, rebuild for a replacement, and saveShown for a
 * separate chart to write. m_charts runs parallel to the tab widget, and the current tab's index
 * picks the entry, so tabs must be added through addChart and keep their order.
 */
#include "platform/charts/chart_window.h"

#include "platform/charts/chart_file.h"
#include "platform/core/dialogs.h"

#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tovrel::charts {

ChartWindow::ChartWindow(const QString& title, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dialogs(dialogs), m_tabs(new QTabWidget), m_controls(new QHBoxLayout) {
    setWindowTitle(title);
    // Closing destroys the window, so it must be created with new and not used after it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1200, 760);

    auto* png = new QPushButton(QStringLiteral("PNG 저장"));
    auto* pdf = new QPushButton(QStringLiteral("PDF 저장"));
    auto* close = new QPushButton(QStringLiteral("닫기"));
    png->setObjectName(QStringLiteral("savePng"));
    pdf->setObjectName(QStringLiteral("savePdf"));
    png->setToolTip(QStringLiteral("보이는 차트를 그림 파일(PNG)로 저장합니다"));
    pdf->setToolTip(QStringLiteral("보이는 차트를 A4 가로 PDF로 저장합니다"));
    connect(png, &QPushButton::clicked, this, [this] { askAndSave(QStringLiteral("png")); });
    connect(pdf, &QPushButton::clicked, this, [this] { askAndSave(QStringLiteral("pdf")); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(png);
    buttons->addWidget(pdf);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    // m_controls starts empty and sits above the tabs. Adding it and m_tabs to the layout is what
    // gives them to the window.
    layout->addLayout(m_controls);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);
}

void ChartWindow::addChart(const QString& tab, const QString& fileStem, Build build) {
    auto* view = new QChartView(build());
    view->setRenderHint(QPainter::Antialiasing);
    m_tabs->addTab(view, tab);
    // build is moved away only here, after the call that made the view's chart.
    m_charts.push_back({fileStem, std::move(build), view});
}

void ChartWindow::rebuild() {
    for (Tab& tab : m_charts) {
        QChart* const old = tab.view->chart();
        tab.view->setChart(tab.build());
        // setChart gives the view the new chart but releases the old one to the caller, so it
        // would leak without this. Deleting comes after the exchange, while the view no longer
        // shows it.
        delete old;
    }
}

int ChartWindow::chartCount() const {
    return static_cast<int>(m_charts.size());
}

QChartView& ChartWindow::view(int tab) const {
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge number and is
    // caught too.
    return *m_charts.at(static_cast<std::size_t>(tab)).view;
}

std::optional<QString> ChartWindow::saveShown(const QString& path) {
    const int shown = m_tabs->currentIndex();
    if (shown < 0) return QStringLiteral("저장할 차트가 없습니다.");
    // The chart on screen belongs to its view, so the file gets a fresh one, drawn at kFileSize
    // whatever the window's size. saveChart leaves ownership here, and the pointer deletes it.
    std::unique_ptr<QChart> chart(m_charts[static_cast<std::size_t>(shown)].build());
    return saveChart(*chart, path);
}

void ChartWindow::askAndSave(const QString& suffix) {
    const int shown = m_tabs->currentIndex();
    if (shown < 0) return;
    const QString proposed =
        QDir::home().filePath(m_charts[static_cast<std::size_t>(shown)].fileStem + QLatin1Char('.') + suffix);
    const QString path = QFileDialog::getSaveFileName(
        this, windowTitle(), proposed, suffix.toUpper() + QStringLiteral(" (*.") + suffix + u')');
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // The format follows the suffix of the chosen path, not the button: a name ending in .pdf
    // gives a PDF even after the PNG button.
    if (const auto failure = saveShown(path))
        m_dialogs.message(*failure, QStringLiteral("저장 실패"), Icon::Stop);
    else
        m_dialogs.message(QStringLiteral("차트를 저장했습니다: %1").arg(QDir::toNativeSeparators(path)),
                          windowTitle(), Icon::Information);
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tovrel::charts
