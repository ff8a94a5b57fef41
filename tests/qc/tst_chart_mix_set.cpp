#include "platform/db/statement.h"
#include "qc/chart_mix_set.h"
#include "shell/run_state.h"
#include "shell/schema.h"
#include "support/test_databases.h"

#include <QTest>

using namespace tovrel;
using namespace tovrel::qc;

class TestChartMixSet : public QObject {
    Q_OBJECT

private slots:
    // A unit without its pp row draws the lines of the run's mix number (i_msx), this
    // plant's designs only, by code.
    void runMixNumberWithoutPpRow_data() { test::addBackendRows(); }
    void runMixNumberWithoutPpRow() {
        TOVREL_TEST_DATABASE(database);
        const db::Connection c = database.connection();
        for (const QString& statement : schemaStatements(c.dialect, SchemaPart::Qc))
            db::execute(c, statement);
        const QString insert =
            QStringLiteral("INSERT INTO mdesign (%1, %2, msx, code) VALUES (?, '001', ?, ?)")
                .arg(db::quoteIdentifier(c.dialect, "법인코드"), db::quoteIdentifier(c.dialect, "공장코드"));
        db::execute(c, insert, {"159", "2", 40});
        db::execute(c, insert, {"159", "002", 7});
        db::execute(c, insert, {"159", "1", 9});
        db::execute(c, insert, {"160", "2", 3});
        RunState state;
        state.v_bp = 1;
        state.i_msx = 2;

        const ChartMixSet set = readChartMixSet(c, state);
        QVERIFY(!set.failure);
        QCOMPARE(set.designs.size(), std::size_t(2));
        QCOMPARE(set.designs[0].code, 7);
        QCOMPARE(set.designs[1].code, 40);
    }

    // Without lines the chart still opens: a closed connection or tables that cannot be read
    // give no designs and the sentence the screen shows.
    void failuresAreSaid_data() { test::addBackendRows(); }
    void failuresAreSaid() {
        TOVREL_TEST_DATABASE(database);
        const RunState state;

        const ChartMixSet closed = readChartMixSet(db::Connection{}, state);
        QVERIFY(closed.designs.empty());
        QCOMPARE(closed.failure.value_or(QString()),
                 QStringLiteral("QC 데이터베이스에 연결되어 있지 않아 배합 기준선을 그릴 수 없습니다."));

        const ChartMixSet unreadable = readChartMixSet(database.connection(), state); // no tables
        QVERIFY(unreadable.designs.empty());
        QVERIFY2(unreadable.failure.value_or(QString()).startsWith(
                     u"배합을 읽지 못해 배합 기준선을 그릴 수 없습니다: "),
                 qPrintable(unreadable.failure.value_or(QString())));
    }
};

QTEST_GUILESS_MAIN(TestChartMixSet)
#include "tst_chart_mix_set.moc"
