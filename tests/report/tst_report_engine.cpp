// The report engine on small fixtures: pagination, page ranges, the repeated column header,
// row styles by kind, the PDF's text, and broken layouts reported at their line.
#include "platform/localtable/table.h"
#include "platform/report/layout_reader.h"
#include "platform/report/report_document.h"
#include "platform/report/report_engine.h"
#include "platform/report/value_format.h"
#include "support/pdf_text.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tovrel;
using namespace tovrel::report;
using namespace tovrel::test;

namespace {

// 10 mm margins, 20 mm header and footer bands, a 10 mm column header and 10 mm rows:
// 297 − 20 − 40 − 10 = 227 mm leave 22 rows a page.
const char* const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<report page="A4" margins="10">
  <page-header height="20">
    <text>{{company}} 시험 보고서</text>
  </page-header>
  <table row-height="10" header-height="10">
    <column field="name" title="품목명"/>
    <column field="qty" title="수량" align="right" format="8.1"/>
    <row when="kind = 3" background="#c0c0c0" label-column="name" label="오차" keep-with-previous="true"/>
  </table>
  <summary height="20">
    <text>합계 {{sum qty if kind = 0:.1}}</text>
  </summary>
  <page-footer height="20">
    <text align="right">{{page}} / {{pages}}</text>
  </page-footer>
</report>
)";

// Rows "품목 1" … "품목 n", quantity i × 1.25; every fifth row an error row (kind 3).
ReportRows fixtureRows(int n) {
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("품목 %1").arg(i), i * 1.25, i % 5 == 0 ? 3 : 0});
    return ReportRows::fromValues({"name", "qty", "kind"}, rows);
}

// The colour at a place of a page drawn at 50 dpi, in millimetres from the paper's corner.
QColor colourAt(const QImage& page, double xMm, double yMm) {
    return page.pixelColor(qRound(xMm / 25.4 * 50), qRound(yMm / 25.4 * 50));
}

// Calls `answer` on the modal dialog of type D once it shows (then closes it).
template <typename D> void whenModal(QTimer& poll, std::function<void(D*)> answer) {
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, answer] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        answer(dialog);
        dialog->reject();
    });
    poll.start(20);
}

} // namespace

class ReportEngineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<WorkFolder> m_work;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};
    const ReportValues m_values{{"company", QStringLiteral("한빛레미콘")}};

    QString layoutFile(const QString& name) const { return m_dir.filePath("super1/print/" + name + ".xml"); }
    void writeLayout(const QString& name, const QByteArray& text) {
        QDir().mkpath(m_dir.filePath("super1/print"));
        QFile f(layoutFile(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    ReportEngine engine() { return ReportEngine(*m_work, m_dialogs, m_clock); }
    // The first page of a layout file on rows, drawn at 50 dpi; a null image when it cannot be.
    QImage firstPage(const QString& name, const ReportRows& rows, const ReportValues& values) const {
        std::variant<Layout, LayoutError> read = readLayoutFile(layoutFile(name));
        if (!std::holds_alternative<Layout>(read)) return {};
        auto made = ReportDocument::make(std::move(std::get<Layout>(read)), rows, values, m_clock.now());
        if (!std::holds_alternative<ReportDocument>(made)) return {};
        return pageImage(std::get<ReportDocument>(made), 0, 50);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_work = std::make_unique<WorkFolder>(m_dir.path());
        writeLayout("FIXTURE", kFixture);
    }
    void init() { m_dialogs.clear(); }

    void numberFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half away from zero") << ".1" << 2.25 << "2.3";
        QTest::newRow("fewer decimals in the width") << "6.1" << 12345.67 << "12346";
        QTest::newRow("whole part too wide") << "4.0" << 12345.0 << "****";
        QTest::newRow("thousands") << ",.0" << 873042.4 << "873,042";
        QTest::newRow("thousands, negative, decimals") << ",.2" << -1234567.891 << "-1,234,567.89";
        QTest::newRow("no group below a thousand") << ",.0" << -999.0 << "-999";
        QTest::newRow("no group in asterisks") << ",4.0" << 123456.0 << "****";
    }
    void numberFormats() {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, text);
        const std::optional<NumberFormat> parsed = NumberFormat::parse(format);
        QVERIFY(parsed);
        QCOMPARE(parsed->apply(value), text);
    }

    void pageCount_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::newRow("no rows: header and summary") << 0 << 1;
        QTest::newRow("one page with its summary") << 20 << 1;
        QTest::newRow("summary pushed to a page of its own") << 22 << 2;
        QTest::newRow("three pages") << 50 << 3;
    }
    void pageCount() {
        QFETCH(int, rows);
        QFETCH(int, pages);
        ReportEngine e = engine();
        QCOMPARE(e.pageCount("fixture", fixtureRows(rows), m_values), std::optional<int>(pages));
        QVERIFY(m_dialogs.shown().empty());
    }

    // Every page repeats the column header; rows continue where the page before ended; the
    // footer counts the pages; Korean text and the formatted numbers are real text.
    void textOfEveryPage() {
        ReportEngine e = engine();
        const QString pdf = m_dir.filePath("all.pdf");
        QVERIFY(e.writePdf("FIXTURE", fixtureRows(50), m_values, pdf));
        QCOMPARE(pdfPageCount(pdf), 3);
        const QStringList fonts = pdfEmbeddedFonts(pdf);
        QVERIFY2(!fonts.isEmpty() &&
                     fonts.filter(QRegularExpression("^NanumBarunGothic")).size() == fonts.size(),
                 qPrintable(fonts.join(", ")));
        const QString first = pdfText(pdf, 1);
        const QString second = pdfText(pdf, 2);
        const QString third = pdfText(pdf, 3);
        for (const QString& page : {first, second, third}) {
            QVERIFY2(page.contains("한빛레미콘 시험 보고서"), qPrintable(page));
            QVERIFY2(page.contains("품목명 수량"), qPrintable(page));
        }
        QVERIFY(first.contains("품목 1 1.3") && first.contains("품목 22 27.5") && !first.contains("품목 23"));
        QVERIFY(second.startsWith("한빛레미콘 시험 보고서 품목명 수량 품목 23 28.8"));
        QVERIFY2(first.contains("오차 6.3"), qPrintable(first)); // row 5, an error row, takes its label
        QVERIFY(QString(first).remove(u' ').endsWith("1/3") && QString(third).remove(u' ').endsWith("3/3"));
        // The sum of the 40 rows of kind 0: 1.25 × (1 + … + 50 − 5 × (1 + … + 10)) = 1250.0
        QVERIFY2(third.contains("합계 1250.0"), qPrintable(third));
    }

    void printPageRange_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("pages"); // -1: nothing printed
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("pages 2 to 3") << 2 << 3 << 2 << "품목 23";
        QTest::newRow("page 2 alone") << 2 << 2 << 1 << "품목 23";
        // Row 45, an error row, would open page 3: it takes row 44 along.
        QTest::newRow("last page past the end") << 3 << 9 << 1 << "품목 44 55.0";
        QTest::newRow("0 as first page") << 0 << 2 << -1 << "";
        QTest::newRow("0 as last page") << 1 << 0 << -1 << "";
        QTest::newRow("first page past the end") << 4 << 5 << -1 << "";
    }
    void printPageRange() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, pages);
        QFETCH(QString, firstRow);
        const QString out = m_dir.filePath(QStringLiteral("range-%1-%2.pdf").arg(first).arg(last));
        ReportEngine e = engine();
        e.setPrinterFile(out);
        QVERIFY(e.printPages("FIXTURE", fixtureRows(50), m_values, first, last));
        QVERIFY(m_dialogs.shown().empty());
        if (pages < 0) {
            QVERIFY(!QFile::exists(out));
            return;
        }
        QCOMPARE(pdfPageCount(out), pages);
        QVERIFY2(pdfText(out, 1).contains("품목명 수량 " + firstRow + " "), qPrintable(pdfText(out, 1)));
    }

    // The error row's background is the rule's grey; the batch row above it stays white.
    void rowStyleByKind() {
        const QImage page = firstPage("FIXTURE", fixtureRows(6), m_values);
        QVERIFY(!page.isNull());
        // Rows start 10 + 20 + 10 = 40 mm down; row 5 spans 80–90 mm. Sampled 1 mm in from
        // the right edge of the name column, away from any text.
        QCOMPARE(colourAt(page, 100, 85), QColor(0xc0, 0xc0, 0xc0));
        QCOMPARE(colourAt(page, 100, 75), QColor(Qt::white));
    }

    // The preview opens over its parent, maximized when asked, with every page.
    void previewMaximized() {
        QWidget screen;
        screen.show();
        bool maximized = false;
        int pages = 0;
        QWidget* parent = nullptr;
        QTimer poll;
        whenModal<QPrintPreviewDialog>(poll, [&](QPrintPreviewDialog* dialog) {
            maximized = dialog->windowState().testFlag(Qt::WindowMaximized);
            parent = dialog->parentWidget();
            if (auto* view = dialog->findChild<QPrintPreviewWidget*>()) pages = view->pageCount();
        });
        ReportEngine e = engine();
        QVERIFY(e.preview("FIXTURE", fixtureRows(50), m_values, &screen, PreviewWindow::Maximized));
        QVERIFY(maximized);
        QCOMPARE(parent, &screen);
        QCOMPARE(pages, 3);
    }

    void printerSetupCancelled() {
        QWidget screen;
        screen.show();
        QTimer poll;
        bool seen = false;
        whenModal<QPrintDialog>(
            poll, [&](QPrintDialog* dialog) { seen = dialog->windowTitle() == QStringLiteral("인쇄설정"); });
        ReportEngine e = engine();
        QVERIFY(!e.printerSetup(&screen));
        QVERIFY(seen);
    }

    // An image element shows the picture a run value names (a chart a screen made).
    void imageFromRunValue() {
        QImage red(40, 20, QImage::Format_RGB32);
        red.fill(QColor(0xd0, 0x10, 0x10));
        const QString chart = m_dir.filePath("chart.png");
        QVERIFY(red.save(chart));
        writeLayout("IMAGE", R"(<report margins="10"><table><column field="name"/></table>
            <summary height="40"><image x="20" y="5" width="80" height="40" src="{{chart}}"/></summary></report>)");
        const QImage page = firstPage("IMAGE", fixtureRows(1), {{"chart", chart}});
        QVERIFY(!page.isNull());
        // Rows start 10 + 6 mm down; one 4.5 mm row; the summary at 20.5 mm, the picture 5 mm below,
        // 80 × 40 mm fitted to its 2:1 shape: x 30–110 mm, y 25.5–65.5 mm.
        QCOMPARE(colourAt(page, 70, 45), QColor(0xd0, 0x10, 0x10));
        QCOMPARE(colourAt(page, 70, 70), QColor(Qt::white));

        // One run draws the picture it read first: a chart rewritten between the preview and
        // the print (the next run's) does not change the pages of this one.
        std::optional<ReportDocument> document =
            engine().document("IMAGE", fixtureRows(1), {{"chart", chart}});
        QVERIFY(document);
        QCOMPARE(colourAt(pageImage(*document, 0, 50), 70, 45), QColor(0xd0, 0x10, 0x10));
        red.fill(QColor(0x10, 0x10, 0xd0));
        QVERIFY(red.save(chart));
        QCOMPARE(colourAt(pageImage(*document, 0, 50), 70, 45), QColor(0xd0, 0x10, 0x10));
        QCOMPARE(colourAt(firstPage("IMAGE", fixtureRows(1), {{"chart", chart}}), 70, 45),
                 QColor(0x10, 0x10, 0xd0));
    }

    void brokenLayout_data() {
        QTest::addColumn<QString>("change"); // what replaces the fixture's row rule
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unclosed section")
            << "</table><summary><text>\n{{#company}} 회사</text></summary><table><column field=\"name\"/>"
            << 10 << "text"
            << "구역 {{#company}}이 닫히지 않았습니다";
        QTest::newRow("unknown attribute") << "<row when=\"kind = 3\" colour=\"red\"/>" << 9 << "row"
                                           << "알 수 없는 속성 colour";
        QTest::newRow("column the rows lack") << "<column field=\"weight\"/>" << 9 << "column"
                                              << "표에 weight 열이 없습니다";
        QTest::newRow("condition on a missing column") << "<row when=\"g5 = 3\"/>" << 9 << "row"
                                                       << "표에 g5 열이 없습니다";
        QTest::newRow("bad condition") << "<row when=\"kind is 3\"/>" << 9 << "row"
                                       << "조건 \"kind is 3\"을 읽을 수";
        QTest::newRow("bad number format") << "<column field=\"qty\" format=\"x.1\"/>" << 9 << "column"
                                           << "format=\"x.1\"은 수 형식이 아닙니다";
        QTest::newRow("XML not closed") << "<row when=\"kind = 3\">" << 10 << ""
                                        << "XML 오류";
    }
    void brokenLayout() {
        QFETCH(QString, change);
        QFETCH(int, line);
        QFETCH(QString, tag);
        QFETCH(QString, problem);
        QString text = QString::fromUtf8(kFixture);
        const QString rule = "<row when=\"kind = 3\" background=\"#c0c0c0\" label-column=\"name\" "
                             "label=\"오차\" keep-with-previous=\"true\"/>";
        QVERIFY(text.contains(rule));
        text.replace(rule, change);
        writeLayout("BROKEN", text.toUtf8());
        ReportEngine e = engine();
        QCOMPARE(e.pageCount("BROKEN", fixtureRows(3), m_values), std::nullopt);
        QCOMPARE(m_dialogs.shown().size(), 1);
        const Shown shown = m_dialogs.shown().front();
        QCOMPARE(shown.title, kLayoutErrorTitle);
        QCOMPARE(shown.icon, Icon::Stop);
        const QString where =
            QStringLiteral("BROKEN.xml %1행").arg(line) + (tag.isEmpty() ? "" : " <" + tag + ">");
        QVERIFY2(shown.text.startsWith(where) && shown.text.contains(problem), qPrintable(shown.text));
    }

    void missingLayout() {
        ReportEngine e = engine();
        QVERIFY(!e.writePdf("NOSUCH", fixtureRows(3), m_values, m_dir.filePath("no.pdf")));
        QCOMPARE(m_dialogs.shown(),
                 (QList<Shown>{{"NOSUCH.xml: 보고서 양식 파일이 없습니다", kLayoutErrorTitle, Icon::Stop}}));
        QVERIFY(!QFile::exists(m_dir.filePath("no.pdf")));
    }

    // A local table runs as its visible records: deleted and filtered-out rows stay out.
    void localTableRows() {
        using namespace tovrel::localtable;
        TableData data({{"name", FieldType::Text, 10},
                        {"qty", FieldType::Number, 8, 2},
                        {"kind", FieldType::Number, 1}});
        for (int i = 1; i <= 4; ++i) {
            const int r = data.appendBlank();
            data.setValue(r, u"name", QStringLiteral("품목 %1").arg(i));
            data.setValue(r, u"qty", i * 10);
            data.setValue(r, u"kind", 0);
        }
        data.setDeleted(1, true);
        const QString file = m_dir.filePath("rows.dbf");
        writeTable(file, data);
        Table table(file);
        table.setFilter([](const RecordRef& r) { return r.number(u"qty") != 40.0; });
        ReportEngine e = engine();
        const QString pdf = m_dir.filePath("table.pdf");
        QVERIFY(e.writePdf("FIXTURE", ReportRows::fromTable(table), m_values, pdf));
        const QString text = pdfText(pdf, 1);
        QVERIFY2(text.contains("품목 1 10.0 품목 3 30.0 합계 40.0"), qPrintable(text));
    }
};

QTEST_MAIN(ReportEngineTest)
#include "tst_report_engine.moc"
