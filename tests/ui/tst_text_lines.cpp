#include "platform/ui/text_lines.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace tovrel;

namespace {

const QStringList kLines = {QStringLiteral("1. 작업일자 입력"),
                            QStringLiteral("2. 생산 조회 클릭 (생산데이터 목록 표시)"),
                            QStringLiteral("(작성내용 확인이 필요한 경우 작성조회 클릭)")};

// The column of labels the lines stand in for.
QSize labelColumnSize(const QStringList& lines, const QFont& font) {
    QWidget column;
    column.setFont(font);
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QString& line : lines)
        layout->addWidget(new QLabel(line, &column));
    return layout->sizeHint();
}

} // namespace

class TextLinesTest : public QObject {
    Q_OBJECT

private slots:
    // As large as the same lines in a column of labels, in the font it has now.
    void sizedAsAColumnOfLabels() {
        TextLines lines(kLines);
        QFont font = lines.font();
        QCOMPARE(lines.sizeHint(), labelColumnSize(kLines, font));
        font.setPointSize(font.pointSize() * 2);
        lines.setFont(font);
        QCOMPARE(lines.sizeHint(), labelColumnSize(kLines, font));
    }

    // Every line is drawn, one below the other, in the widget's text colour.
    void everyLineDrawn() {
        TextLines lines(kLines);
        lines.resize(lines.sizeHint());
        QPalette colours = lines.palette();
        colours.setColor(QPalette::Window, Qt::white);
        colours.setColor(QPalette::WindowText, Qt::blue);
        lines.setPalette(colours);
        lines.setAutoFillBackground(true);
        const QImage image = lines.grab().toImage();
        const int pitch = lines.sizeHint().height() / kLines.size();
        for (int line = 0; line < kLines.size(); ++line) {
            bool inked = false;
            for (int y = line * pitch; y < (line + 1) * pitch && !inked; ++y)
                for (int x = 0; x < image.width() && !inked; ++x)
                    inked = image.pixelColor(x, y).blue() > 128 && image.pixelColor(x, y).red() < 128;
            QVERIFY2(inked, qPrintable(kLines[line]));
        }
    }
};

QTEST_MAIN(TextLinesTest)
#include "tst_text_lines.moc"
