#include "printpipe/settings_snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::printpipe;

namespace {

PipelineSettings someSettings(double tolerance) {
    PipelineSettings settings;
    settings.mode = PrintMode::Synthesized;
    settings.tolerances.tolerance.values[0] = tolerance;
    TimeBandRow band;
    band.identity_column = 1, band.time = QStringLiteral("0600"), band.smg1 = 2.5;
    settings.bands.push_back(band);
    settings.msx = QStringLiteral("1");
    MixDesign design;
    design.msx = QStringLiteral("001"), design.code = 3, design.cement = 320;
    settings.mixSet.push_back(design);
    return settings;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettingsSnapshot : public QObject {
    Q_OBJECT

private slots:
    // The file is written when the settings differ from what it holds, and then only: the
    // same settings read for every line leave it alone, across a restart too.
    void writtenOnlyOnChange() {
        QTemporaryDir dir;
        const QString path = dir.filePath(kSettingsSnapshotFile);
        {
            SettingsSnapshot snapshot(path);
            QCOMPARE(snapshot.keep(someSettings(2)), QString());
            QCOMPARE(settingsFromJson(contents(path)), someSettings(2));
            // Nothing is written for them: a file removed meanwhile is not made again.
            QVERIFY(QFile::remove(path));
            QCOMPARE(snapshot.keep(someSettings(2)), QString());
            QVERIFY(!QFile::exists(path));
            QCOMPARE(snapshot.keep(someSettings(3)), QString());
            QCOMPARE(settingsFromJson(contents(path)), someSettings(3));
        }
        const QByteArray written = contents(path);
        SettingsSnapshot again(path);
        QCOMPARE(again.settings(), someSettings(3));
        QVERIFY(QFile::remove(path));
        QCOMPARE(again.keep(someSettings(3)), QString());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(again.keep(someSettings(4)), QString());
        QVERIFY(contents(path) != written);
    }

    // A write that failed is tried again with the next keep of the same settings: the file
    // is not taken to hold what it never got.
    void failedWriteTriedAgain() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("missing"));
        const QString path = QDir(folder).filePath(kSettingsSnapshotFile);
        SettingsSnapshot snapshot(path);
        QVERIFY(!snapshot.keep(someSettings(2)).isEmpty());
        QCOMPARE(snapshot.settings(), someSettings(2));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(snapshot.keep(someSettings(2)), QString());
        QCOMPARE(settingsFromJson(contents(path)), someSettings(2));
    }
};

QTEST_GUILESS_MAIN(TestSettingsSnapshot)
#include "tst_settings_snapshot.moc"
