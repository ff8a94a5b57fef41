// The day report to PDF: 2,000 batches of one unit with their load summaries on the shipped
// day layout (SUPPRT). Baseline: the same cell texts drawn straight with QPainter on a
// QPdfWriter, one text per cell at the same places, with the same fonts and rules. Also the
// page count alone (layout read, rows bound, pages laid out).
//   bench_report [--runs N]
#include "common/measure.h"
#include "common/quiet_dialogs.h"
#include "platform/report/report_engine.h"
#include "platform/report/shipped_layouts.h"
#include "platform/text/number_field.h"
#include "sim/production.h"
#include "sim/report_tables.h"

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdio>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

// The report's date and the newest of the simulated days; main walks backwards from it.
const QDate kDay(2024, 3, 5);

// The columns of the day layout, as (field, decimals or -1 for text, share of the width).
struct BaselineColumn {
    const char* field;
    int decimals;
    double width;
};
// The widths are relative shares that add up to 195, not millimetres. Changing one share shifts
// the columns, because baseline() spreads the sum over a fixed 281 mm.
const BaselineColumn kColumns[] = {
    {"time", -1, 12}, {"bno", -1, 9}, {"sno", 0, 7},  {"type", -1, 16}, {"cno", -1, 7}, {"m3", 2, 7},
    {"smg1", 1, 7},   {"smg2", 1, 7}, {"sms1", 1, 7}, {"sms2", 1, 7},   {"g1", 0, 8},   {"g2", 0, 8},
    {"s1", 0, 8},     {"s2", 0, 8},   {"s3", 0, 7},   {"c1", 0, 8},     {"c2", 1, 8},   {"c3", 1, 8},
    {"w1", 0, 8},     {"w2", 0, 8},   {"ad1", 2, 8},  {"ad2", 2, 8},    {"ad3", 2, 7},  {"ad4", 2, 7},
};

// Draws in a single pass over the rows, working in millimetres and multiplying by k at each draw
// call. An empty table gives one page without a heading.
void baseline(const localtable::TableData& day, const QString& file) {
    QPdfWriter writer(file);
    writer.setResolution(600);
    // With zero margins the painter's origin is the paper's corner, so the 8 mm offsets below
    // count from the edge of the sheet.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    // Declared after the writer so that it is destroyed first. Its destructor ends the painting
    // and completes the PDF, which keeps that work inside the timed call.
    QPainter p(&writer);
    // Device dots per millimetre: 600 / 25.4, about 23.6.
    const double k = writer.logicalDpiX() / 25.4;
    double total = 0;
    for (const BaselineColumn& c : kColumns)
        total += c.width;
    std::vector<double> x;
    double at = 8;
    for (const BaselineColumn& c : kColumns) {
        x.push_back(at);
        // The first column, for example, gets 12 / 195 * 281, about 17.3 mm.
        at += c.width / total * 281;
    }
    // The extra entry is the right edge, 289 mm, so x[c + 1] is valid for the last column too.
    x.push_back(at);
    std::vector<int> fields;
    for (const BaselineColumn& c : kColumns)
        fields.push_back(day.fieldIndex(QString::fromLatin1(c.field)));
    const int kind = day.fieldIndex(u"g5");
    QFont font(QStringLiteral("NanumBarunGothic"));
    font.setPointSizeF(6.5);
    QFont bold = font;
    bold.setBold(true);
    const double top = 8 + 17 + 5.5;
    const double rowHeight = 3.5;
    // (210 - 7 - 5 - 30.5) / 3.5 is 47.86, cut to 47 whole rows; the last one ends at 195 mm.
    const int perPage = static_cast<int>((210 - 7 - 5 - top) / rowHeight);
    int onPage = 0;
    for (int r = 0; r < day.rowCount(); ++r) {
        // The page is broken only when another row is waiting, so a full last page is not followed
        // by a blank one.
        if (onPage == perPage) {
            writer.newPage();
            onPage = 0;
        }
        if (onPage == 0) {
            p.setFont(bold);
            p.drawText(QRectF(8 * k, 8 * k, 281 * k, 10 * k), Qt::AlignHCenter,
                       QStringLiteral("일일 계량 보고서"));
            for (size_t c = 0; c < std::size(kColumns); ++c)
                p.drawText(QRectF(x[c] * k, (top - 5.5) * k, (x[c + 1] - x[c]) * k, 5.5 * k), Qt::AlignCenter,
                           QString::fromLatin1(kColumns[c].field));
        }
        const double y = top + onPage * rowHeight;
        // A row without a number in g5 counts as an ordinary batch.
        const bool summary = day.number(r, kind).value_or(0) != 0;
        // Filled before the texts are drawn, or the grey would cover them.
        if (summary) p.fillRect(QRectF(8 * k, y * k, 281 * k, rowHeight * k), QColor(0xc0, 0xc0, 0xc0));
        p.setFont(summary ? bold : font);
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            QString text;
            // A number cell without a value keeps the empty text. The padding from numberField is
            // trimmed because the rectangle does the right alignment.
            if (kColumns[c].decimals < 0)
                text = day.text(r, fields[c]).trimmed();
            else if (const auto n = day.number(r, fields[c]))
                text = numberField(*n, 6, kColumns[c].decimals).trimmed();
            // The cell is inset by 0.7 mm on both sides, hence 1.4 off the width.
            p.drawText(QRectF((x[c] + 0.7) * k, y * k, (x[c + 1] - x[c] - 1.4) * k, rowHeight * k),
                       Qt::AlignRight | Qt::AlignVCenter, text);
        }
        p.drawLine(QPointF(8 * k, (y + rowHeight) * k), QPointF(289 * k, (y + rowHeight) * k));
        ++onPage;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and PDF writing need the GUI application, so this one does not use benchMain.
    QApplication app(argc, argv);
    try {
        const QStringList args = app.arguments();
        const int runs = runsOption(args);
        // Holds the layouts and both PDFs, and removes them when the try block is left, also by an
        // exception.
        QTemporaryDir dir;
        const WorkFolder work(dir.path());
        (void)report::installShippedLayouts(work);

        // 2,000 batches: the simulated days of unit 1 one after another.
        std::vector<sim::SimBatch> batches;
        for (QDate d = kDay; batches.size() < 2000; d = d.addDays(-1))
            for (const sim::SimBatch& b : sim::simulateDay(1, d, false, {}, 3))
                batches.push_back(b);
        // Cut before sorting: the surplus at the end belongs to the oldest day, while after the
        // sort the cut would drop the newest batches.
        batches.resize(2000);
        std::sort(batches.begin(), batches.end(), [](const sim::SimBatch& a, const sim::SimBatch& b) {
            return std::tie(a.date, a.time) < std::tie(b.date, b.time);
        });
        const localtable::TableData day = sim::dayReportTable(batches);
        const report::ReportRows rows = report::ReportRows::fromData(day);
        const report::ReportValues values{
            {"company", QStringLiteral("한빛레미콘")}, {"unit", 1}, {"date_from", kDay}};

        QuietDialogs dialogs;
        SystemClock clock;
        report::ReportEngine engine(work, dialogs, clock);
        // Run once untimed, so a layout that cannot run stops the benchmark before any measuring.
        const std::optional<int> pages = engine.pageCount("SUPPRT", rows, values);
        if (!pages) throw failure("the day layout cannot be run");
        note(QStringLiteral("report: %1 rows (2,000 batches and their load summaries), %2 pages")
                 .arg(day.rowCount())
                 .arg(*pages));
        const QString pdf = dir.filePath("product.pdf");
        const QString plain = dir.filePath("baseline.pdf");
        // The figures come back in the order of these jobs, which the indexes below rely on. Each
        // run writes to the same two paths.
        const std::vector<Figures> figures =
            timeInTurn(runs, {
                                 [&] {
                                     if (!engine.writePdf("SUPPRT", rows, values, pdf))
                                         throw failure("the PDF was not written");
                                 },
                                 [&] { baseline(day, plain); },
                                 [&] { (void)engine.pageCount("SUPPRT", rows, values); },
                             });
        // Qualified because a plain `report` would also find the namespace tovrel::report.
        bench::report("report_pdf", QStringLiteral("product"), figures[0]);
        bench::report("report_pdf", QStringLiteral("baseline:qpainter"), figures[1]);
        bench::report("report_pages", QStringLiteral("product"), figures[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_report: %s\n", error.what());
        return 1;
    }
    return 0;
}
