/*
 * Checks the conversion between QString and code page 949 bytes in both directions, with
 * hand-picked rows and a sweep over the double-byte range. The decoding rows show how broken input
 * turns into U+FFFD, the encoding tests how a character without a code turns into a question mark.
 * The tests share no state, so their order does not matter.
 */
#include "platform/text/cp949.h"

#include <QTest>

#include <utility>

using namespace tovrel;

class TestCp949 : public QObject {
    Q_OBJECT
private slots:
    void decodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The bytes come from toCp949 itself, so these rows prove only that the two directions
        // agree; the rows with literal bytes pin the actual codes.
        const auto both = [](const char* name, const QString& text) {
            QTest::newRow(name) << toCp949(text) << text;
        };
        both("ascii", QStringLiteral("A001 x9"));
        both("korean and ascii", QStringLiteral("시방배합 G1 골재"));
        both("windows extension syllables", QStringLiteral("똠방각하 쓔"));
        both("symbols and hanja", QStringLiteral("㎥ ± 漢字"));
        QTest::newRow("known bytes") << QByteArray("\xB0\xA1") << QStringLiteral("가");
        QTest::newRow("lead byte cut off at the end") << QByteArray("ab\xB0") << QStringLiteral("ab\uFFFD");
        // An ASCII byte after a lead that forms no character survives, while in the next row a
        // non-ASCII trail goes with its lead into one U+FFFD. The literal is split because \xC9A
        // would be read as one hex escape.
        QTest::newRow("no character, ascii after") << QByteArray("\xC9"
                                                                 "A")
                                                   << QStringLiteral("\uFFFDA");
        QTest::newRow("no character, pair") << QByteArray("\xA2\xE8"
                                                          "A")
                                            << QStringLiteral("\uFFFDA");
        QTest::newRow("bytes that start nothing") << QByteArray("\x80\xFF"
                                                                "z")
                                                  << QStringLiteral("\uFFFD\uFFFDz");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(fromCp949(bytes), text);
    }

    void everyCharacterRoundTrips() {
        int characters = 0;
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QString text = fromCp949(QByteArray(pair, 2));
                // C9 41 decodes to two characters and A2 E8 to a lone U+FFFD, so both conditions
                // are needed.
                if (text.size() != 1 || text[0] == u'\uFFFD') continue;
                ++characters;
                if (toCp949(text) != QByteArray(pair, 2))
                    QFAIL(qPrintable(QStringLiteral("%1 %2").arg(lead, 0, 16).arg(trail, 0, 16)));
            }
        // Without the count, a decoder that rejected all 23940 pairs would skip them and pass.
        QCOMPARE(characters, 17048); // the double-byte part of the Korean Windows code page
    }

    void encodesWithoutLosingPlace() {
        QCOMPARE(toCp949(QStringLiteral("가")), QByteArray("\xB0\xA1"));
        QCOMPARE(toCp949(QStringLiteral("a\u00E9b")), QByteArray("a?b"));
    }

    // Appending keeps what stands before; ASCII goes straight in, anything else as encoded.
    void appendsAfterWhatStands() {
        const std::pair<QString, QByteArray> cases[] = {
            {QStringLiteral("25-24-150"), QByteArray("25-24-150")},
            {QStringLiteral("규격 12"), QByteArray("\xB1\xD4\xB0\xDD 12")},
            {QStringLiteral("a\u00E9b"), QByteArray("a?b")},
            {QString(), QByteArray()},
        };
        for (const auto& [text, encoded] : cases) {
            QByteArray out("\xB0\xA1|");
            appendCp949(out, text);
            QCOMPARE(out, QByteArray("\xB0\xA1|") + encoded);
        }
    }
};

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
