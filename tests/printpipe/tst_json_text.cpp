#include "printpipe/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace tovrel::printpipe;

namespace {

// The value as the journal's reader takes it back: the one element of a JSON array.
QJsonValue readBack(const QByteArray& written) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson('[' + written + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return QJsonValue::Undefined;
    return document.array().at(0);
}

} // namespace

class TestJsonText : public QObject {
    Q_OBJECT

private slots:
    // Amounts, counts and draws come back as the very same double, however they are written.
    void numbersReadBackAsTheSameDouble_data() {
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << 1320.0;
        QTest::newRow("one decimal") << 38.2;
        QTest::newRow("two decimals") << 5.69;
        QTest::newRow("sum of tenths") << 0.1 + 0.2;
        QTest::newRow("negative") << -17.25;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("large") << 1e21;
        QTest::newRow("beyond 2^53") << 9007199254740993.0;
        QTest::newRow("small") << 1.5e-7;
        QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("largest") << std::numeric_limits<double>::max();
    }
    void numbersReadBackAsTheSameDouble() {
        QFETCH(double, value);
        QByteArray written;
        appendJsonNumber(written, value);
        const QJsonValue back = readBack(written);
        QVERIFY2(back.isDouble(), written.constData());
        QCOMPARE(back.toDouble(), value);
    }

    void numbersThatAreNotFiniteAreNull() {
        for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()}) {
            QByteArray written;
            appendJsonNumber(written, value);
            QCOMPARE(written, QByteArray("null"));
        }
    }

    void textsReadBackUnchanged_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("column name") << u"sms1"_s;
        QTest::newRow("quotes and controls") << u"a\"b\\c\nd\re\tf\u0001"_s;
        QTest::newRow("Korean") << u"법인코드"_s;
        QTest::newRow("ASCII then Korean") << u"code 공장"_s;
        QTest::newRow("outside the BMP") << u"x\U0001F600y"_s;
        QTest::newRow("empty") << QString();
    }
    void textsReadBackUnchanged() {
        QFETCH(QString, text);
        QByteArray written;
        appendJsonString(written, text);
        const QJsonValue back = readBack(written);
        QVERIFY2(back.isString(), written.constData());
        QCOMPARE(back.toString(), text);
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_json_text.moc"
