/*
 * Checks that long texts are cut before they are shown, first on shownText alone and then through
 * QtDialogs and a real message box. The cut text ends with a note giving the number of UTF-16
 * units left out.
 */
#include "platform/core/shown_text.h"
#include "platform/ui/qt_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace tovrel;

class TestQtDialogs : public QObject {
    Q_OBJECT

private slots:
    void longTextIsCutAndSaysSo_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << QStringLiteral("설정 파일 없음") << QStringLiteral("설정 파일 없음");
        QTest::newRow("at the limit") << QString(10, u'a') << QString(10, u'a');
        QTest::newRow("cut") << QString(12, u'a') << QStringLiteral("aaaaaaaaaa… (2자 생략)");
        // A character outside the basic plane is two UTF-16 units: never kept half.
        const QString wide = QString(9, u'a') + QString::fromUcs4(U"\U0001F600") + u'b';
        // The text has 12 units and the limit of 10 falls inside the pair, so 9 are kept and 3
        // reported.
        QTest::newRow("pair at the cut") << wide << QString(9, u'a') + QStringLiteral("… (3자 생략)");
    }
    void longTextIsCutAndSaysSo() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(shownText(text, 10), shown);
    }

    // A setting's two-megabyte value reaches the message box cut to what can be read.
    void messageBoxShowsACutText() {
        const QString value(2'000'000, u'x');
        QString boxText;
        // Queued before the dialog opens, because message() blocks in the box's own event loop;
        // the timer fires there, reads the text and closes the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            boxText = box->text();
            box->accept();
        });
        const QString message = QStringLiteral("backend 는 sqlite 또는 odbc 여야 합니다 (%1).").arg(value);
        QtDialogs dialogs(nullptr);
        dialogs.message(message, QStringLiteral("설정"));
        const QString note = QStringLiteral("… (%1자 생략)").arg(message.size() - 2000);
        QCOMPARE(boxText, message.left(2000) + note);
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
