/*
 * A plain-text editor with a painted strip of line numbers at its left, and a highlighter that
 * colours the text block by block. The strip is a child widget lying in the viewport's left
 * margin; it hands its painting back to the editor, which knows where the text blocks are.
 * numberAreaWidth() sets both the margin and the strip's width, and m_errorLine links the marked
 * text line to its red number.
 */
#include "platform/report/layout_editor.h"

#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>

namespace tovrel::report {
namespace {

// Painting goes through the editor because the block geometry it needs is protected in
// QPlainTextEdit.
class NumberArea : public QWidget {
public:
    explicit NumberArea(LayoutEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->numberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintNumbers(event); }

private:
    LayoutEditor* m_editor;
};

} // namespace

LayoutEditor::LayoutEditor(QWidget* parent) : QPlainTextEdit(parent), m_numbers(new NumberArea(this)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(numberAreaWidth(), 0, 0, 0); });
    // A vertical scroll moves the pixels already painted by dy; other updates repaint the strip
    // just at the height of the changed text.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_numbers->scroll(0, dy);
        else
            m_numbers->update(0, rect.y(), m_numbers->width(), rect.height());
    });
    setViewportMargins(numberAreaWidth(), 0, 0, 0);
}

int LayoutEditor::numberAreaWidth() const {
    const int digits = QString::number(std::max(1, blockCount())).size();
    return 8 + fontMetrics().horizontalAdvance(u'9') * std::max(3, digits);
}

void LayoutEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    m_numbers->setGeometry(QRect(r.left(), r.top(), numberAreaWidth(), r.height()));
}

void LayoutEditor::paintNumbers(QPaintEvent* event) {
    QPainter painter(m_numbers);
    painter.fillRect(event->rect(), QColor(0xee, 0xee, 0xee));
    QTextBlock block = firstVisibleBlock();
    // Block geometry is in document coordinates; contentOffset() brings it to the viewport's,
    // which the strip shares vertically.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        const int line = block.blockNumber() + 1;
        // The red fill comes before the number, which is then drawn over it in white.
        if (line == m_errorLine)
            painter.fillRect(0, top, m_numbers->width(), height, QColor(0xd0, 0x30, 0x30));
        painter.setPen(line == m_errorLine ? Qt::white : QColor(0x80, 0x80, 0x80));
        painter.drawText(0, top, m_numbers->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(line));
        block = block.next();
        top += height;
    }
}

void LayoutEditor::markErrorLine(int line) {
    m_errorLine = line;
    QList<QTextEdit::ExtraSelection> marks;
    if (line > 0) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(0xff, 0xd9, 0xd9));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(document()->findBlockByNumber(line - 1));
        marks.append(mark);
    }
    setExtraSelections(marks);
    m_numbers->update();
}

LayoutHighlighter::LayoutHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

// Later rules overwrite earlier ones where they overlap: in src="{{chart}}" the value turns green
// first, then {{chart}} magenta. Comments come last and so cover the markup inside them.
void LayoutHighlighter::highlightBlock(const QString& text) {
    struct Rule {
        QRegularExpression pattern;
        QColor color;
        bool bold;
    };
    static const QList<Rule> rules{
        {QRegularExpression(QStringLiteral(R"(</?[\w-]+|/?>)")), QColor(0x1f, 0x3b, 0x8f), true},
        {QRegularExpression(QStringLiteral(R"([\w-]+(?==))")), QColor(0x8a, 0x4b, 0x00), false},
        {QRegularExpression(QStringLiteral(R"re("[^"]*")re")), QColor(0x1d, 0x70, 0x2c), false},
        {QRegularExpression(QStringLiteral(R"(\{\{[^}]*\}\})")), QColor(0xa0, 0x10, 0x70), true},
    };
    for (const Rule& rule : rules) {
        QTextCharFormat format;
        format.setForeground(rule.color);
        if (rule.bold) format.setFontWeight(QFont::Bold);
        for (auto it = rule.pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            setFormat(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength()), format);
        }
    }
    // Comments, across lines.
    QTextCharFormat comment;
    comment.setForeground(QColor(0x80, 0x80, 0x80));
    comment.setFontItalic(true);
    // Block state 1 means that the block ended inside an open comment, so the next one starts as a
    // comment at column 0.
    int start = previousBlockState() == 1 ? 0 : static_cast<int>(text.indexOf(QStringLiteral("<!--")));
    setCurrentBlockState(0);
    while (start >= 0) {
        const qsizetype end = text.indexOf(QStringLiteral("-->"), start);
        if (end < 0) {
            setFormat(start, static_cast<int>(text.size()) - start, comment);
            setCurrentBlockState(1);
            break;
        }
        // The three characters of the closing mark belong to the comment, and the search for
        // another one goes on behind them.
        setFormat(start, static_cast<int>(end + 3 - start), comment);
        start = static_cast<int>(text.indexOf(QStringLiteral("<!--"), end + 3));
    }
}

} // namespace tovrel::report
