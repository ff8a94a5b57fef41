#include "basedata/mix_design_editor.h"
#include "basedata/time_band_editor.h"
#include "basedata/tolerance_editor.h"
#include "shell/change_log.h"
#include "support/basic_data_plant.h"

#include <QTest>

using namespace tovrel;
using basedata::MixDesignEditor;
using basedata::TimeBandEditor;
using basedata::ToleranceEditor;
using test::Shown;

// Values that fit a box's format but no plant has are refused under the screen's title,
// with the field and the allowed range, before anything is asked or written.
class TestEntryBounds : public QObject {
    Q_OBJECT

private slots:
    void refused_data() {
        QTest::addColumn<QString>("editor"); // "mix", "band" or "tolerance"
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("code 0") << "mix" << int(MixDesignEditor::Code) << "0"
                                << "코드: 1 ~ 9999 사이의 값을 입력하십시오.";
        QTest::newRow("aggregate size 90") << "mix" << int(MixDesignEditor::Gmax) << "90"
                                           << "골재: 0 ~ 80 사이의 값을 입력하십시오.";
        QTest::newRow("strength 700") << "mix" << int(MixDesignEditor::Hcgd) << "700"
                                      << "강도: 0 ~ 600 사이의 값을 입력하십시오.";
        QTest::newRow("slump 85") << "mix" << int(MixDesignEditor::Slmp) << "85"
                                  << "슬럼프: 0 ~ 80 사이의 값을 입력하십시오.";
        QTest::newRow("G1 2500 kg") << "mix" << int(MixDesignEditor::G1) << "2500"
                                    << "G1: 0 ~ 2000 사이의 값을 입력하십시오.";
        QTest::newRow("C2 1200 kg") << "mix" << int(MixDesignEditor::C2) << "1200"
                                    << "C2: 0 ~ 1000 사이의 값을 입력하십시오.";
        QTest::newRow("W1 450 kg") << "mix" << int(MixDesignEditor::W1) << "450"
                                   << "W1: 0 ~ 400 사이의 값을 입력하십시오.";
        QTest::newRow("A1 250 kg") << "mix" << int(MixDesignEditor::A1) << "250"
                                   << "A1: 0 ~ 200 사이의 값을 입력하십시오.";
        QTest::newRow("reclaimed water 120 %") << "mix" << int(MixDesignEditor::Gol1) << "120"
                                               << "회수수비: 0 ~ 100 사이의 값을 입력하십시오.";
        QTest::newRow("sand moisture 25 %") << "band" << int(TimeBandEditor::Sms1) << "25"
                                            << "모래 S1: 0 ~ 20 사이의 값을 입력하십시오.";
        QTest::newRow("sludge 35 %") << "band" << int(TimeBandEditor::Hoy1) << "35"
                                     << "슬러지 SL: 0 ~ 30 사이의 값을 입력하십시오.";
        QTest::newRow("lines per page 5") << "tolerance" << 18 << "5"
                                          << "오차범위 페이지당줄수: 10 ~ 99 사이의 값을 입력하십시오.";
    }
    void refused() {
        QFETCH(QString, editor);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        test::TestDatabase database("sqlite");
        test::BasicDataPlant plant(database);
        const QList<Shown> expected{{message, "기초자료", Icon::Exclamation}};
        if (editor == "mix") {
            MixDesignEditor mix(plant.context());
            mix.reload();
            for (int c = 0; c < MixDesignEditor::ColumnCount; ++c)
                mix.setEntry(c, "10");
            mix.setEntry(column, typed);
            mix.add();
            QCOMPARE(plant.dialogs.shown(), expected);
            QVERIFY(readMixSet(plant.qc(), plant.state, 1).empty());
        } else if (editor == "band") {
            TimeBandEditor bands(plant.context());
            bands.reload();
            bands.selectRow(0);
            bands.setEntry(column, typed);
            QVERIFY(!bands.save());
            QCOMPARE(plant.dialogs.shown(), expected);
        } else {
            ToleranceEditor tolerances(plant.context());
            tolerances.reload();
            QVERIFY(!tolerances.setCell(ToleranceEditor::Grid::Tolerances, column, typed));
            QCOMPARE(plant.dialogs.shown(), expected);
            QCOMPARE(tolerances.tolerances().kan, 60);
        }
        QVERIFY(plant.log().empty());
    }
};

QTEST_MAIN(TestEntryBounds)
#include "tst_entry_bounds.moc"
