/*
 * Cells of Korean code page bytes are decoded and compared with known text, then with fromCp949
 * for each double-byte pair it can convert. Bytes that form no character must come out as U+FFFD
 * without losing the readable text after them.
 */
#include "platform/localtable/cp949_cells.h"
#include "platform/text/cp949.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::localtable;

class TestCp949Cells : public QObject {
    Q_OBJECT

private slots:
    void readsCellText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The bytes come from the expected text itself, so these rows check a round trip; the rows
        // below give raw bytes.
        const auto both = [](const char* name, const QString& text) { QTest::newRow(name) << toCp949(text) << text; };
        both("ascii", QStringLiteral("A001 x9"));
        both("korean and ascii", QStringLiteral("시방배합 G1 골재"));
        both("windows extension syllables", QStringLiteral("똠방각하 쓔"));
        both("symbols and hanja", QStringLiteral("㎥ ± 漢字"));
        QTest::newRow("lead byte cut off at the end") << QByteArray("ab\xB0") << QStringLiteral("ab\uFFFD");
        // The literal is split because A is a hex digit and would join the escape. Only the lead
        // byte is replaced; the A after it is kept.
        QTest::newRow("no character, ascii after") << QByteArray("\xC9" "A") << QStringLiteral("\uFFFDA");
        QTest::newRow("no character, pair") << QByteArray("\xA2\xE8" "A") << QStringLiteral("\uFFFDA");
        QTest::newRow("bytes that start nothing") << QByteArray("\x80\xFF" "z") << QStringLiteral("\uFFFD\uFFFDz");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void readsCellText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeCp949Cell(bytes.constData(), bytes.size()), text);
    }

    void everyCharacterOfTheCodePage() {
        int characters = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QString converted = fromCp949(QByteArray(pair, 2));
                if (converted.size() != 1 || converted[0] == u'\uFFFD') continue;
                ++characters;
                if (decodeCp949Cell(pair, 2) != converted)
                    QFAIL(qPrintable(QStringLiteral("%1 %2").arg(lead, 0, 16).arg(trail, 0, 16)));
            }
        // Pairs without a reference character are skipped above, so the count shows that the loop
        // did compare the whole set.
        QCOMPARE(characters, 17048); // the full Korean Windows code page, double-byte part
    }
};

QTEST_GUILESS_MAIN(TestCp949Cells)
#include "tst_cp949_cells.moc"
