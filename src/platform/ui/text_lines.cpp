/*
 * Draws fixed text lines from a cache of laid-out static texts. Both the size query and painting
 * call layOut(), which fills the cache on first use, so either may come first. A font or style
 * change empties it, and the next call measures again.
 */
#include "platform/ui/text_lines.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace tovrel {

TextLines::TextLines(const QStringList& lines, QWidget* parent) : QWidget(parent), m_texts(lines) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextLines::layOut() const {
    // An empty m_lines is the only sign that layout is due, so the pitch and width are valid only
    // while it is filled.
    if (!m_lines.empty() || m_texts.isEmpty()) return;
    // A line as tall as a label's, apart by the spacing of labels in a column.
    int spacing = style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical, nullptr, this);
    if (spacing < 0) spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
    m_pitch = fontMetrics().height() + std::max(spacing, 0);
    m_width = 0;
    for (const QString& text : m_texts) {
        QStaticText line(text);
        line.setTextFormat(Qt::PlainText);
        line.prepare(QTransform(), font());
        m_width = std::max(m_width, static_cast<int>(std::ceil(line.size().width())));
        m_lines.push_back(std::move(line));
    }
}

QSize TextLines::sizeHint() const {
    layOut();
    if (m_lines.empty()) return {0, 0};
    // No spacing follows the last line: three lines at pitch 20 and font height 16 take 2 · 20 +
    // 16 = 56.
    return {m_width, m_pitch * static_cast<int>(m_lines.size() - 1) + fontMetrics().height()};
}

void TextLines::paintEvent(QPaintEvent*) {
    layOut();
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        painter.drawStaticText(QPointF(0, static_cast<double>(m_pitch) * static_cast<double>(i)), m_lines[i]);
}

void TextLines::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Without this the old font's layout would stay in use.
        m_lines.clear();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace tovrel
