/*
 * Works out the header's size from its captions and remembers it until something that can change
 * it happens. A new model, changed header data, a model reset, another section count, font or
 * style clears the remembered size, and the next sizeHint measures again.
 */
#include "qc/caption_header.h"

#include <QEvent>
#include <QStyleOptionHeader>

namespace tovrel::qc {

CaptionHeader::CaptionHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    connect(this, &QHeaderView::sectionCountChanged, this, [this] { forgetSizeHint(); });
}

void CaptionHeader::setModel(QAbstractItemModel* model) {
    if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
    forgetSizeHint();
    QHeaderView::setModel(model);
    if (!model) return;
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { forgetSizeHint(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { forgetSizeHint(); });
}

QSize CaptionHeader::sizeHint() const {
    if (m_sizeHint.isValid()) return m_sizeHint;
    if (!model()) return QHeaderView::sizeHint();
    // Hidden sections count too: the header keeps one height whichever columns it shows.
    QSize hint(0, 0);
    bool oneLineMeasured = false;
    for (int section = 0; section < count(); ++section) {
        const QString caption = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        const bool oneLine = !caption.isEmpty() && !caption.contains(u'\n');
        // With the captions "A", "B", "C\nD" and "", the first, third and fourth are measured and
        // "B" is skipped, as "A" already gave the height of one line.
        if (oneLine && oneLineMeasured) continue;
        oneLineMeasured = oneLineMeasured || oneLine;
        hint = hint.expandedTo(sectionSizeFromContents(section));
    }
    // With no sections this stores 0 by 0, which QSize counts as valid, so it is kept until the
    // next forgetSizeHint.
    m_sizeHint = hint;
    return m_sizeHint;
}

QSize CaptionHeader::sectionSizeFromContents(int logicalIndex) const {
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

void CaptionHeader::changeEvent(QEvent* event) {
    // Cleared before the base class handles the event, so a size asked for during that handling is
    // measured afresh.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) forgetSizeHint();
    QHeaderView::changeEvent(event);
}

} // namespace tovrel::qc
