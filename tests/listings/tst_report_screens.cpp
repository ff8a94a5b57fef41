#include "listings/day_batch.h"
#include "listings/editor_report_viewer.h"
#include "listings/totals_screen.h"
#include "platform/localtable/table.h"
#include "platform/text/control_marks.h"
#include "platform/ui/text_editor_window.h"
#include "shell/settings.h"
#include "sim/demo_folder.h"

#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

using namespace tovrel;
using namespace tovrel::listings;

namespace {

// Fixed so that the demo's days, the default dates on the screen and the refusal of today come out
// the same on any day the test runs.
const QDate kToday(2024, 3, 8); // a Friday: the demo's days before it have production

// The result of one finished child process; code is -1 until it is filled in.
struct Run {
    int code = -1;
    QString out, err;
};

// Arguments go to the program as a list without a shell, so a path with blanks stays one argument.
// The call blocks until the child ends or 120 seconds have passed.
Run tovrelRun(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(TOVREL_BINARY), args);
    process.waitForFinished(120000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// An unreadable file gives a text of its own, so it cannot be mistaken for an empty one. Two
// unreadable files would compare equal, though, which is why callers check the contents as well.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Pictures are saved only when TOVREL_SCREENSHOTS names a folder. A failed QVERIFY returns from
// this helper and not from the calling slot, which goes on while the failure is still recorded.
void screenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("TOVREL_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QVERIFY(widget.grab().save(QDir(folder).filePath(name)));
}

// Records the files shown instead of opening a window.
class RecordingViewer final : public ReportViewer {
public:
    // Keeping the paths in order lets a test check both that a report was shown and that none was.
    void show(const QString& path) override { shown << path; }
    QStringList shown;
};

} // namespace

class ReportScreensTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots and skips them if it fails.
    void initTestCase() {
        QVERIFY(m_root.isValid());
        m_demo = m_root.filePath("demo");
        sim::DemoOptions options;
        options.workdir = m_demo;
        options.days = 6;
        options.today = kToday;
        sim::makeDemoFolder(options);
        Settings settings = *loadSettings(m_demo, QProcessEnvironment()).settings;
        // The printer is turned into a plain file. The name is relative, and the tests find the
        // file in the demo work folder.
        settings.printer.lpt = QStringLiteral("lpt1.out");
        // writeSettings returns an error text, so an empty string means the settings were saved.
        QCOMPARE(writeSettings(settings), QString());
        m_data = QDir(m_demo).filePath("drives/c/plant/bp1/tovrel/data1");
    }

    // The command line writes the listing of a demo day and copies it to LPT1 unchanged.
    void listingOnTheCommandLine() {
        for (const char* which : {"sup", "sil"}) { // the sil listing stays for the pictures
            const Run run = tovrelRun({"--workdir", m_demo, "--today", "2024.03.08", "--seed", "5", "listing",
                                       QString::fromLatin1(which), "--date", "2024.03.07", "--print"});
            QVERIFY2(run.code == 0, qPrintable(run.err));
            const QString path = run.out.trimmed();
            QCOMPARE(path, QDir(m_demo).filePath("pdata1/re20240307.txt"));
            const QByteArray listing = fileBytes(path);
            QVERIFY(listing.startsWith(QByteArray(65, ' ') + "\x1b"
                                                             "F"));
            QVERIFY(listing.endsWith("\r\n\r\f"));
            QCOMPARE(fileBytes(QDir(m_demo).filePath("lpt1.out")), listing);
        }
        const Run usage = tovrelRun({"--workdir", m_demo, "listing", "sil"});
        QCOMPARE(usage.code, 2);

        // A local table of the day's records in place of the database's.
        DayBatchRecord record;
        record.time = QStringLiteral("09:41"), record.bno = QStringLiteral("7"),
        record.cno = QStringLiteral("15");
        record.type = QStringLiteral("25-24-150"), record.sno = 3, record.m3 = 2.5, record.g3 = 1,
        record.g5 = 1;
        record.g1 = 1234;
        // An earlier actual record stands after it in the file, and a set record last.
        DayBatchRecord earlier = record;
        earlier.time = QStringLiteral("08:02"), earlier.bno = QStringLiteral("6");
        DayBatchRecord set = record;
        set.time = QStringLiteral("0941"), set.g3 = 2, set.g5 = 0;
        const QString table = m_root.filePath("day.dbf");
        localtable::writeTable(table, dayBatchTable({record, earlier, set}));
        const QString file = QDir(m_demo).filePath("pdata1/re20240301.txt");
        for (const char* which : {"sil", "sup"}) {
            const Run fromTable =
                tovrelRun({"--workdir", m_demo, "--today", "2024.03.08", "listing",
                           QString::fromLatin1(which), "--date", "2024.03.01", "--table", table});
            QVERIFY2(fromTable.code == 0, qPrintable(fromTable.err));
            const QByteArray listing = fileBytes(file);
            if (which == std::string_view("sil")) {
                // In order of time; the set record is summed, not listed.
                QVERIFY(listing.contains("   7 09:41    0003  25-24-150    15 2.50 1234"));
                QVERIFY(listing.indexOf(" 08:02 ") < listing.indexOf(" 09:41 "));
                QCOMPARE(listing.count("09:41"), 1);
            } else {
                // Every record, as the table holds them, counted from 1.
                QVERIFY(listing.indexOf("   1 09:41 ") < listing.indexOf("   2 08:02 "));
                QVERIFY(listing.contains("   3 0941 "));
            }
        }

        // A test station makes the synthesized listing but never copies it to LPT1.
        const QString lpt1 = QDir(m_demo).filePath("lpt1.out");
        QVERIFY(QFile::remove(lpt1));
        QFile marker(QDir(m_demo).filePath("test.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        const Run test = tovrelRun({"--workdir", m_demo, "--today", "2024.03.08", "listing", "sup", "--date",
                                    "2024.03.06", "--print"});
        QVERIFY(QFile::remove(marker.fileName()));
        QVERIFY2(test.code == 0, qPrintable(test.err));
        QVERIFY(QFile::exists(QDir(m_demo).filePath("pdata1/re20240306.txt")));
        QVERIFY(!QFile::exists(lpt1));
    }

    // A listing printed while the plant batches leaves the day being batched alone: the
    // panel's day replayed in two halves prints the same D.TOTAL with a listing between
    // them as without, and that day's totals by date and by mix agree.
    void listingBetweenTwoHalvesOfADay() {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain"), listed = dir.filePath("listed");
        QCOMPARE(tovrelRun({"--today", "2024.03.08", "demo", "--workdir", plain, "--days", "1"}).code, 0);
        QVERIFY(QProcess::execute("cp", {"-a", plain, listed}) == 0);
        const QByteArray capture = fileBytes(QDir(plain).filePath("REPORT0.txt"));
        const qsizetype middle = capture.indexOf('/', capture.size() / 2) + 1;
        QVERIFY(middle > 0 && capture.indexOf("D.TOTAL", middle) > 0);
        const QString first = dir.filePath("first.txt"), second = dir.filePath("second.txt");
        for (const auto& [path, bytes] :
             {std::pair{first, capture.left(middle)}, {second, capture.mid(middle)}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const auto replay = [&](const QString& work, const QString& half, const QString& printer) {
            const Run run = tovrelRun({"--workdir", work, "--today", "2024.03.09", "--seed", "3", "pipeline",
                                       "replay", half, "--printer", printer});
            QVERIFY2(run.code == 0, qPrintable(run.err));
        };
        replay(plain, first, dir.filePath("plain-1.txt"));
        replay(plain, second, dir.filePath("plain-2.txt"));
        replay(listed, first, dir.filePath("listed-1.txt"));
        for (const char* kind : {"sil", "sup"}) {
            const Run listing = tovrelRun({"--workdir", listed, "--today", "2024.03.09", "listing",
                                           QString::fromLatin1(kind), "--date", "2024.03.09"});
            QVERIFY2(listing.code == 0, qPrintable(listing.err));
        }
        replay(listed, second, dir.filePath("listed-2.txt"));
        const QByteArray printed = fileBytes(dir.filePath("plain-2.txt"));
        QVERIFY(printed.contains("D.TOTAL"));
        QCOMPARE(fileBytes(dir.filePath("listed-2.txt")), printed);

        QStringList m3;
        for (const char* option : {"by-date", "by-mix"}) {
            const Run run =
                tovrelRun({"--workdir", listed, "--today", "2024.03.10", "totals",
                           QString::fromLatin1(option), "--from", "2024.03.09", "--to", "2024.03.09"});
            QVERIFY2(run.code == 0, qPrintable(run.err));
            m3 << run.out.trimmed().split(u'\n').value(1);
        }
        QVERIFY(m3[0].toDouble() > 0);
        QCOMPARE(m3[0], m3[1]);
    }

    void totalsOnTheCommandLine() {
        // The range ends on the day before the given today, because a range that touches today is
        // refused.
        const QStringList range{"--from", "2024.03.04", "--to", "2024.03.07"};
        for (const char* which : {"by-date", "by-mix", "mix"}) {
            QStringList args{"--workdir",  m_demo,   "--today",
                             "2024.03.08", "totals", QString::fromLatin1(which)};
            // The code is passed to all three jobs, which accept it even where the job is not
            // about a single mix.
            args << range << "--code"
                 << "3";
            const Run run = tovrelRun(args);
            QVERIFY2(run.code == 0, qPrintable(run.err));
            const QStringList lines = run.out.trimmed().split(u'\n');
            // The first line of output is the report's path and the second the total in m³.
            QCOMPARE(lines.value(0), QDir(m_data).filePath("RETOT.TXT"));
            QVERIFY(lines.value(1).toDouble() > 0);
            // Each job overwrites RETOT.TXT, so a copy under the job's name is kept for
            // editorWindow. QFile::copy does not replace an existing file, which is no obstacle in
            // a fresh temporary folder.
            QFile::copy(lines.value(0),
                        QDir(m_root.path()).filePath(QStringLiteral("RETOT-%1.TXT").arg(which)));
        }
        // Here the range ends on the given today: the job is refused with exit code 1 and the
        // reason goes to standard error.
        const Run today = tovrelRun({"--workdir", m_demo, "--today", "2024.03.07", "totals", "by-date",
                                     "--from", "2024.03.06", "--to", "2024.03.07"});
        QCOMPARE(today.code, 1);
        QVERIFY2(today.err.contains(u"금일 작업은 안됨니다."), qPrintable(today.err));
    }

    // The editor shows the listing in the fixed-width font, unwrapped, its codes as faint
    // marks; an edit is saved back byte for byte and closing an edited text asks first.
    void editorWindow() {
        const QString path = QDir(m_demo).filePath("pdata1/re20240307.txt");
        const QByteArray original = fileBytes(path);
        for (const auto& [file, picture] :
             {std::pair{path, "listing-editor.png"},
              {QDir(m_root.path()).filePath("RETOT-by-date.TXT"), "retot-by-date.png"},
              {QDir(m_root.path()).filePath("RETOT-by-mix.TXT"), "retot-by-mix.png"},
              {QDir(m_root.path()).filePath("RETOT-mix.TXT"), "retot-mix.png"}}) {
            test::ScriptedDialogs dialogs;
            TextEditorWindow window(file, dialogs);
            window.resize(1400, 560);
            window.show();
            QCOMPARE(window.fileBytes(), fileBytes(file));
            QCOMPARE(window.editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
            QVERIFY(window.editor()->font().fixedPitch());
            screenshot(window, QString::fromLatin1(picture));
            QVERIFY(dialogs.shown().isEmpty());
        }
        // The listing as the viewer shows it on a wide screen and on a laptop, maximized.
        for (const QSize desktop : {QSize(1920, 1040), QSize(1366, 728)}) {
            test::ScriptedDialogs dialogs;
            TextEditorWindow window(path, dialogs);
            window.resize(desktop);
            window.show();
            screenshot(window, QStringLiteral("listing-editor-%1.png").arg(desktop.width()));
        }

        test::ScriptedDialogs dialogs;
        TextEditorWindow window(path, dialogs);
        QVERIFY(window.editor()->toPlainText().startsWith(QString(65, u' ') + QChar(0x241b) + u'F'));
        // The title line as the printer prints it: the codes ESC F, ESC W 1 and ESC W 0 drawn
        // as nothing, the title between them wide; the blanks before it plain.
        window.show();
        const QTextBlock titleLine = window.editor()->document()->firstBlock();
        const QString titleText = titleLine.text();
        const qsizetype titleStart = 65 + 5, titleEnd = titleText.lastIndexOf(QChar(0x241b));
        QVERIFY(titleEnd > titleStart);
        const auto formatAt = [&titleLine](qsizetype position) {
            for (const QTextLayout::FormatRange& range : titleLine.layout()->formats())
                if (position >= range.start && position < range.start + range.length) return range.format;
            return QTextCharFormat();
        };
        for (const qsizetype code :
             {qsizetype(65), qsizetype(66), qsizetype(67), qsizetype(69), titleEnd, titleEnd + 2})
            QCOMPARE(formatAt(code).foreground().color(), QColor(Qt::transparent));
        QCOMPARE(formatAt(titleStart).fontStretch(), 200);
        QCOMPARE(formatAt(titleEnd - 1).fontStretch(), 200);
        QCOMPARE(formatAt(10).fontStretch(), 0);
        QCOMPARE(formatAt(titleEnd + 3).fontStretch(), 0); // nothing after the title is wide
        QTextCursor cursor(window.editor()->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(QStringLiteral("X"));
        dialogs.answer(true); // save before closing
        window.reject();
        QCOMPARE(fileBytes(path), "X" + original);
        QCOMPARE(dialogs.shown().size(), 1);
        QVERIFY(dialogs.shown().front().question);
    }

    void totalsScreen() {
        QWidget opener;
        opener.setWindowTitle("panel");
        opener.show();
        test::ScriptedDialogs dialogs;
        RecordingViewer viewer;
        FixedClock clock(QDateTime(kToday, QTime(9, 0)));
        auto* screen = new TotalsScreen(
            {m_data, WorkFolder(m_demo), 1, clock, dialogs,
             LinePrinter({LinePrinterTarget::Kind::File, m_root.filePath("screen-lpt1")}), viewer, &opener});
        screen->show();
        QVERIFY(!opener.isEnabled());
        QCOMPARE(screen->startDate()->text(), QStringLiteral("2024.03.07"));
        QCOMPARE(screen->endDate()->text(), QStringLiteral("2024.03.07"));
        QCOMPARE(screen->totalField()->text(), QStringLiteral("0.00"));
        QCOMPARE(screen->codeField()->displayText(), QStringLiteral("    "));
        QVERIFY(screen->options()->button(1)->isChecked());
        QVERIFY(screen->busyNote()->isHidden());
        QVERIFY(viewer.shown.isEmpty()); // opening runs no job
        screenshot(*screen, "totals-screen.png");

        // Leaving the code field looks the code up by its number, however many characters it
        // has; a code the mix file lacks is told and the value stays.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        for (const auto& [typed, known] : {std::pair{"7", false},
                                           {"3", true},
                                           {"0003", true},
                                           {"12", false},
                                           {"9999", false},
                                           {"5", true}}) {
            dialogs.clear();
            screen->codeField()->setFocus();
            screen->codeField()->selectAll();
            QTest::keyClicks(screen->codeField(), QString::fromLatin1(typed));
            screen->startDate()->setFocus();
            QCOMPARE(dialogs.texts(),
                     known ? QStringList{} : QStringList{"선택하신 코드가 없습니다. 다시 확인하세요!!!"});
            QCOMPARE(screen->codeField()->text(), QString::fromLatin1(typed));
        }
        dialogs.clear();

        // Today's date is refused; the caption is set all the same.
        screen->endDate()->setText("2024.03.08");
        screen->options()->button(2)->click();
        QCOMPARE(opener.windowTitle(), QStringLiteral("프로그램 검증중"));
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().front().title, QStringLiteral("작업일자 확인"));
        QVERIFY(viewer.shown.isEmpty());

        // A day that does not exist is refused and never reaches the job.
        dialogs.clear();
        screen->endDate()->setText("2024.03.07");
        screen->startDate()->setText("2024.13.45");
        screen->options()->button(2)->click();
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().front().title, QStringLiteral("슈퍼프린트 집계"));
        QCOMPARE(screen->startDate()->text(), QStringLiteral("2024.03.07"));
        QVERIFY(viewer.shown.isEmpty());

        // A past range: the total field, the report shown, the print question, LPT1.
        dialogs.clear();
        screen->startDate()->setText("2024.03.04");
        screen->endDate()->setText("2024.03.07");
        dialogs.answer(true);
        screen->options()->button(2)->click();
        QCOMPARE(viewer.shown, QStringList{QDir(m_data).filePath("RETOT.TXT")});
        QVERIFY(screen->totalField()->text().toDouble() > 0);
        QVERIFY(screen->totalField()->inputMask().isEmpty()); // shown whole, never cut to a mask
        QVERIFY(screen->totalField()->isReadOnly());
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().front().text, QStringLiteral("인쇄하시겠습니까?"));
        QCOMPARE(dialogs.shown().front().title, QStringLiteral("인쇄 확인"));
        QCOMPARE(fileBytes(m_root.filePath("screen-lpt1")), fileBytes(QDir(m_data).filePath("RETOT.TXT")));
        QVERIFY(screen->busyNote()->isHidden());

        // A click on an option while a job reads (the screen takes in its events then) starts
        // no second job over the tables the first one holds.
        dialogs.clear();
        dialogs.answer(false);
        const qsizetype shown = viewer.shown.size();
        QTest::qWait(150); // events are taken in at most every 100 ms
        QMetaObject::invokeMethod(screen->options()->button(3), "click", Qt::QueuedConnection);
        screen->options()->button(2)->click();
        QCoreApplication::processEvents(); // the click, if the job did not take it in
        QCOMPARE(dialogs.texts(), QStringList{"인쇄하시겠습니까?"});
        QCOMPARE(viewer.shown.size(), shown + 1);

        QTest::keyClick(screen->startDate(), Qt::Key_Escape);
        QVERIFY(!screen->isVisible());
        QVERIFY(opener.isEnabled());
        delete screen;
    }

private:
    // The demo folder, table, copies and printer file lie below this folder, which is removed with
    // the test object.
    QTemporaryDir m_root;
    QString m_demo;
    QString m_data;
};

// The editor and the screen are widgets, so this test needs a full QApplication.
QTEST_MAIN(ReportScreensTest)
#include "tst_report_screens.moc"
