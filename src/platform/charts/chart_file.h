#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

class QChart;

namespace tovrel::charts {

// The size a chart is drawn at when it goes to a file without a window around it.
inline constexpr QSize kFileSize{1400, 800};

// Draws a chart that no view holds (build a fresh one for the file) into a file: PNG for a name ending
// ".png", a one-page landscape PDF for
// ".pdf". The failure as a sentence naming the file, or nothing when it was written.
[[nodiscard]] std::optional<QString> saveChart(QChart& chart, const QString& path, QSize size = kFileSize);

// The same chart as an SVG document (Qt SVG), for pages that scale it to any screen.
QByteArray chartSvg(QChart& chart, QSize size = kFileSize);

} // namespace tovrel::charts
