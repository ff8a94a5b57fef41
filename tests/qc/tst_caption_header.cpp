#include "qc/caption_header.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTest>

using namespace tovrel::qc;

namespace {

// Qt's own header, measuring every caption, in the header's font made bold (Qt's measures
// in bold whatever its font).
int qtHeight(QAbstractItemModel& model, const CaptionHeader& header) {
    QFont bold = header.font();
    bold.setBold(true);
    QHeaderView qt(Qt::Horizontal);
    qt.setFont(bold);
    qt.setModel(&model);
    return qt.sizeHint().height();
}

// A header in bold, to be measured as Qt's is.
void makeBold(CaptionHeader& header) {
    QFont bold = header.font();
    bold.setBold(true);
    header.setFont(bold);
}

} // namespace

class CaptionHeaderTest : public QObject {
    Q_OBJECT

private slots:
    void heightIsTheTallestCaptions_data() {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<bool>("tallerThanOneLine");
        QTest::newRow("one line each") << QStringList{"날짜", "실표면", "W/C", "배합명"} << false;
        QTest::newRow("an empty one first") << QStringList{"", "실표면", "W/C"} << false;
        QTest::newRow("two lines, not first") << QStringList{"날짜", "실표면", "예상\n슬럼프"} << true;
    }
    // Measured once per header, the height is still that of the tallest caption, as Qt's
    // header measuring every caption gives.
    void heightIsTheTallestCaptions() {
        QFETCH(QStringList, captions);
        QFETCH(bool, tallerThanOneLine);
        QStandardItemModel model(1, static_cast<int>(captions.size()));
        model.setHorizontalHeaderLabels(captions);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        CaptionHeader header(nullptr);
        makeBold(header);
        header.setModel(&model);
        QCOMPARE(header.sizeHint().height(), qtHeight(model, header));
        QCOMPARE(header.sizeHint().height() > header.fontMetrics().height() * 3 / 2, tallerThanOneLine);
    }

    // A renamed caption, a column more or a new font: measured again.
    void measuredAgainAfterAChange() {
        QStandardItemModel model(1, 3);
        model.setHorizontalHeaderLabels({"날짜", "실표면", "W/C"});
        CaptionHeader header(nullptr);
        makeBold(header);
        header.setModel(&model);
        const int oneLine = header.sizeHint().height();

        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("예상\n슬럼프"));
        QVERIFY(header.sizeHint().height() > oneLine);
        QCOMPARE(header.sizeHint().height(), qtHeight(model, header));

        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("W/C"));
        QCOMPARE(header.sizeHint().height(), oneLine);
        model.insertColumn(3);
        model.setHeaderData(3, Qt::Horizontal, QStringLiteral("실험\n28"));
        QCOMPARE(header.sizeHint().height(), qtHeight(model, header));

        QFont larger = header.font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        header.setFont(larger);
        QCOMPARE(header.sizeHint().height(), qtHeight(model, header));
        QVERIFY(header.sizeHint().height() > 2 * oneLine);
    }
};

QTEST_MAIN(CaptionHeaderTest)
#include "tst_caption_header.moc"
