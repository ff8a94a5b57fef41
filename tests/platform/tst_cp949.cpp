#include "platform/text/cp949.h"

#include <QTest>

using namespace tovrel;

class TestCp949 : public QObject {
    Q_OBJECT
private slots:
    void roundTripsKorean() {
        const QString text = QStringLiteral("기초자료 시방배합 ABC 123");
        const QByteArray bytes = toCp949(text);
        QCOMPARE(bytes.size(), 4 * 2 + 1 + 4 * 2 + 8);
        QCOMPARE(fromCp949(bytes), text);
    }
    void knownBytes() {
        // "가" is B0A1 in code page 949; a Windows-only extension syllable must survive too.
        QCOMPARE(toCp949(QStringLiteral("가")), QByteArray("\xB0\xA1"));
        QCOMPARE(fromCp949(toCp949(QStringLiteral("똠"))), QStringLiteral("똠"));
    }
    void badBytesAreMarkedNotDropped() {
        QCOMPARE(fromCp949(QByteArray("a\xFF" "b")), QStringLiteral("a\uFFFDb"));
        QCOMPARE(fromCp949(QByteArray("a\xB0")), QStringLiteral("a\uFFFD"));
        QCOMPARE(toCp949(QStringLiteral("a\u00E9b")), QByteArray("a?b"));
    }
};

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
