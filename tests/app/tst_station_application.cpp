#include "cli/station_application.h"
#include "platform/core/located_error.h"
#include "shell/error_handler.h"
#include "shell/run_cleanup.h"
#include "support/scripted_dialogs.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>

using namespace tovrel;

namespace {

struct Ended {
    int code;
};

// The function's name is part of the test. It is not among the arguments given here, yet the fifth
// line of the message must end with it.
void 저장() {
    throw LocatedError(7, QStringLiteral("update failed"), QStringLiteral("update ds1000000 set n28t = ?"));
}

} // namespace

// An exception that escapes a button's handler reaches the global error handler, with the
// statement and the routine that raised it, and the run ends after its one message.
class TestStationApplication : public QObject {
    Q_OBJECT
private slots:
    void escapingErrorReachesTheHandler() {
        auto& app = static_cast<StationApplication&>(*QCoreApplication::instance());
        test::ScriptedDialogs dialogs;
        RunCleanup cleanup;
        bool cleaned = false;
        cleanup.add("connections", [&] { cleaned = true; });
        ErrorHandler handler(dialogs, cleanup, [](int code) { throw Ended{code}; });
        // Starts at -1 so that a run that was not ended differs from one ended with code 1.
        int ended = -1;
        app.setErrorSink([&](const std::exception_ptr& error) {
            // The exit callback throws in place of ending the process. Ended is caught inside the
            // sink so that it does not travel on into Qt's event delivery.
            try {
                handler.handle(error);
            } catch (const Ended& e) {
                ended = e.code;
            }
        });

        QPushButton button(QStringLiteral("저장"));
        connect(&button, &QPushButton::clicked, [] { 저장(); });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);

        QCOMPARE(ended, 1);
        QVERIFY(cleaned);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown()[0].title, QStringLiteral("작업오류"));
        // The message separates its lines with \r. Index 0 holds the error number, 2 the statement
        // and 4 the routine.
        const QStringList lines = dialogs.shown()[0].text.split(u'\r');
        QCOMPARE(lines[0], QStringLiteral("이 상  번 호: 7"));
        QCOMPARE(lines[2], QStringLiteral("발 생  라 인: update ds1000000 set n28t = ?"));
        QVERIFY2(lines[4].endsWith(QStringLiteral("저장")), qPrintable(lines[4]));
        // The sink refers to locals of this function while the application lives on for the next
        // test, so it is taken out before they go.
        app.setErrorSink({});
    }

    // Qt's own buttons read Korean: the message boxes' 예/아니요/확인.
    void qtButtonsInKorean() {
        auto& app = static_cast<StationApplication&>(*QCoreApplication::instance());
        QVERIFY2(app.koreanInstalled(), "Qt's Korean translations (qt6-translations-l10n) are not installed");
        QMessageBox box(QMessageBox::Question, "t", "q",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        const QStringList captions = {box.button(QMessageBox::Yes)->text(),
                                      box.button(QMessageBox::No)->text(),
                                      box.button(QMessageBox::Ok)->text()};
        // text() includes the ampersand that marks a button's shortcut letter, so it belongs in
        // the expected captions.
        QCOMPARE(captions, (QStringList{"예(&Y)", "아니요(&N)", "확인"}));
    }

    // A screen's mixed text (Hangul, digits, Latin letters) is laid out in the Korean face, in
    // either weight: no part of it goes to a fallback font.
    void mixedTextInOneFace() {
        for (const bool bold : {false, true}) {
            QFont font = QApplication::font();
            font.setBold(bold);
            QTextLayout layout(QStringLiteral("작업일자 2026.01.03 실W/C 28일 강도"), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QVERIFY(!runs.isEmpty());
            for (const QGlyphRun& run : runs)
                QCOMPARE(run.rawFont().familyName(), QStringLiteral("NanumBarunGothic"));
        }
    }

    // A font-list reader whose application is never made ends with its owner instead of
    // waiting for it for ever.
    void fontListReaderWithoutApplicationEnds() {
        FontListAside reader;
        reader.finish();
    }
};

int main(int argc, char* argv[]) {
    // Has to exist before the tests run, since they fetch it through QCoreApplication::instance().
    StationApplication app(argc, argv);
    TestStationApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_station_application.moc"
