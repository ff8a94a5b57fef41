#pragma once

#include <QHeaderView>

namespace tovrel::qc {

// The grid's column header, sized from its captions in its own font. Qt's header measures
// every caption in bold, for the one column it shows bold (the current cell's); at the
// screen's start that loads and hints the bold face for nothing on screen. The grid's
// column widths are fitted to the captions by the screen.
//
// Its height is that of its tallest caption. Qt measures every caption for it (shaping
// each); one-line captions in one font are all one line high, so one of them stands for
// the rest, and only empty captions and those of more lines are measured besides.
class CaptionHeader final : public QHeaderView {
public:
    explicit CaptionHeader(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;
    // A horizontal header's hint: no view reads its width, which is the measured captions'.
    QSize sizeHint() const override;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void changeEvent(QEvent* event) override;

private:
    void forgetSizeHint() { m_sizeHint = QSize(); }

    mutable QSize m_sizeHint;
};

} // namespace tovrel::qc
