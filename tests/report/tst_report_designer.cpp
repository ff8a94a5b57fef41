// The layout designer as a screen opens it: preview on the rows, an error at its line,
// save with the previous version kept, revert, and the closed signal.
#include "platform/report/report_designer.h"
#include "platform/report/report_engine.h"
#include "platform/report/shipped_layouts.h"
#include "sim/production.h"
#include "sim/report_tables.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace tovrel;
using namespace tovrel::report;
using namespace tovrel::test;

namespace {
QString readAll(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class ReportDesignerTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 5), QTime(9, 0))};

private slots:
    void designer() {
        QVERIFY(m_dir.isValid());
        const WorkFolder work(m_dir.path());
        (void)installShippedLayouts(work);
        const QString file = m_dir.filePath("super1/print/SUPPRT.xml");
        const QString original = readAll(file);
        const ReportRows rows =
            ReportRows::fromData(sim::dayReportTable(sim::simulateDay(1, QDate(2024, 3, 5), false, {}, 7)));

        QWidget screen;
        screen.show();
        ReportEngine engine(work, m_dialogs, m_clock);
        // The screens name it supPRT: the same layout in another letter case.
        QPointer<ReportDesigner> designer =
            engine.openDesigner("supPRT", rows, {{"company", "한빛레미콘"}}, &screen);
        QVERIFY(designer && designer->isVisible() && designer->isWindow());
        // A form that locks the screen later does not lock the designer with it.
        screen.setEnabled(false);
        QVERIFY(designer->isEnabled());
        screen.setEnabled(true);
        QCOMPARE(QFileInfo(designer->layoutFile()).fileName(), QStringLiteral("SUPPRT.xml"));
        QCOMPARE(designer->text(), original);
        QCOMPARE(designer->errorLine(), 0);
        const int pages = designer->previewPages();
        QVERIFY(pages > 1);
        QVERIFY(!designer->findChild<QLabel*>("layoutPreview")->pixmap().isNull());

        // A broken tag: marked at its line, the last sound preview stays, nothing closes.
        QString broken = original;
        broken.replace("{{page}} / {{pages}}", "{{page} / {{pages}}");
        const int line = static_cast<int>(broken.left(broken.indexOf("{{page} /")).count('\n')) + 1;
        designer->setText(broken);
        QCOMPARE(designer->errorLine(), line);
        QVERIFY2(designer->errorText().startsWith(QStringLiteral("SUPPRT.xml %1행 <text>").arg(line)),
                 qPrintable(designer->errorText()));
        QCOMPARE(designer->previewPages(), pages);
        QVERIFY(designer->isVisible() && m_dialogs.shown().empty());
        if (const QString shots = qEnvironmentVariable("TOVREL_SCREENSHOTS"); !shots.isEmpty()) {
            auto* text = designer->findChild<QPlainTextEdit*>("layoutText");
            text->setTextCursor(QTextCursor(text->document()->findBlockByNumber(line - 1)));
            text->centerCursor();
            designer->grab().save(QDir(shots).filePath("report-designer.png"));
        }

        // A change saved: the file holds it, the previous version is the .bak.
        QString changed = original;
        changed.replace("일일 계량 보고서", "일일 계량 보고서 (검토)");
        designer->setText(changed);
        QCOMPARE(designer->errorLine(), 0);
        QVERIFY(designer->save());
        QCOMPARE(readAll(file), changed);
        QCOMPARE(readAll(file + ".bak"), original);
        QCOMPARE(engine.pageCount("SUPPRT", rows), std::optional<int>(pages));

        // Revert reads the file again.
        designer->setText(broken);
        designer->revert();
        QCOMPARE(designer->text(), changed);

        // Closing tells the caller to resume; the screen stays.
        QSignalSpy closed(designer.data(), &ReportDesigner::closed);
        QVERIFY(designer->close());
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(designer.isNull());
        QVERIFY(screen.isVisible());
        QVERIFY(m_dialogs.shown().empty());

        // Opened before the screen has rows: the layout shows without them, no error.
        QPointer<ReportDesigner> empty = engine.openDesigner("OCHAPRT", {}, {}, &screen);
        QCOMPARE(empty->errorText(), QString());
        QCOMPARE(empty->previewPages(), 1);
        empty->close();

        // A designer still open when its opener goes closes with it, and says so.
        auto* opener = new QWidget;
        designer = engine.openDesigner("OCHAPRT", rows, {}, opener);
        QSignalSpy closedWithOpener(designer.data(), &ReportDesigner::closed);
        delete opener;
        QCOMPARE(closedWithOpener.count(), 1);
        QTRY_VERIFY(designer.isNull());
    }
};

QTEST_MAIN(ReportDesignerTest)
#include "tst_report_designer.moc"
