#pragma once

#include <QHeaderView>

namespace tovrel::qc {

// The grid's column header, sized from its captions in its own font. Qt's header measures
// every caption in bold, for the one column it shows bold (the current cell's); at the
// screen's start that loads and hints the bold face for nothing on screen. The grid's
// column widths are fitted to the captions by the screen.
class CaptionHeader final : public QHeaderView {
public:
    explicit CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

} // namespace tovrel::qc
