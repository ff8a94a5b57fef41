#pragma once

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>

namespace tovrel::report {

// The designer's text field: line numbers in a margin, one line marked as the error line.
class LayoutEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LayoutEditor(QWidget* parent = nullptr);

    // 0 clears the mark.
    void markErrorLine(int line);
    int errorLine() const { return m_errorLine; }
    int numberAreaWidth() const;
    void paintNumbers(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_numbers;
    int m_errorLine = 0;
};

// Colours of the layout text: elements, attribute names, quoted values, tags, comments.
class LayoutHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit LayoutHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace tovrel::report
