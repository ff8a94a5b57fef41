#pragma once

#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace tovrel {

// Lines of fixed plain text one below the other, as labels in a column would show them, each
// laid out once for the widget's font: a label lays its text out again whenever its size is
// asked and at every paint.
class TextLines final : public QWidget {
public:
    explicit TextLines(const QStringList& lines, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The lines laid out for the current font, and the distance from one line's top to the next.
    void layOut() const;

    QStringList m_texts;
    mutable std::vector<QStaticText> m_lines;
    mutable int m_pitch = 0;
    mutable int m_width = 0;
};

} // namespace tovrel
