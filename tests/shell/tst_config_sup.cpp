/*
 * Feeds Com_Ini fixed-position records and checks what it leaves in a RunState. Each test writes
 * config.sup whole, cut short, altered or not at all into a temporary folder, calls Com_Ini once,
 * then compares the fields in config, the sha_d and def_dir derived from them, and the dialogs
 * shown. The folder, state and dialogs are renewed before every test and data row, so no result
 * depends on an earlier one.
 */
#include "shell/config_sup.h"

#include "platform/paths/work_folder.h"
#include "platform/text/cp949.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace tovrel;
using tovrel::test::ScriptedDialogs;
using tovrel::test::Shown;

namespace {

// A full record: every field set, bytes that are not read hold junk, byte 37 is E and
// bytes 40-59 hold " plant\bp2 " padded with blanks.
QByteArray fullRecord() {
    // By position, counting from 1: bytes 1-5 are five one-byte fields, 9-17 the first port's
    // settings, 21-29 the second's, 30 ram_d, 31 company, 32-35 ch_lisa, 36 as_re, 37 sha_d and
    // 38-39 t_majin. The junk is at 6-8, 18-20 and 60. Inserting or dropping a byte shifts every
    // field after it.
    QByteArray bytes = "H31C2xyz1 9600N81---219200E72R5LISAYE12";
    bytes += QByteArray("   plant\\bp2").leftJustified(20, ' ');
    bytes += 'Z';
    return bytes;
}

// Creates missing folders on the way and replaces an existing file. The file is closed on return,
// so Com_Ini finds all the bytes on disk.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestConfigSup : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Replacing the directory object deletes the previous folder; a config.sup left in it
        // would spoil the missing-file test.
        m_dir.emplace();
        m_dialogs.clear();
        m_state = RunState{};
    }

    void readsEveryField_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("60 bytes") << fullRecord();
        // If reading ran past byte 60, this tail would end up in def_dir.
        QTest::newRow("bytes after 60 are not read") << fullRecord() + "\\more\\folder  \r\n";
    }
    void readsEveryField() {
        QFETCH(QByteArray, bytes);
        QCOMPARE(fullRecord().size(), 60);
        writeFile(m_dir->filePath("config.sup"), bytes);
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);

        const ConfigSupFields& f = m_state.config;
        QCOMPARE(f.config_hok, "H");
        QCOMPARE(f.config_com, 3);
        QCOMPARE(f.lpt, 1);
        QCOMPARE(f.drv, "C");
        QCOMPARE(f.bpan, "2");
        QCOMPARE((QStringList{f.com1_port, f.com1_speed, f.com1_chk, f.com1_data, f.com1_stop}),
                 (QStringList{"1", " 9600", "N", "8", "1"}));
        QCOMPARE((QStringList{f.com2_port, f.com2_speed, f.com2_chk, f.com2_data, f.com2_stop}),
                 (QStringList{"2", "19200", "E", "7", "2"}));
        QCOMPARE(f.ram_d, "R");
        QCOMPARE(f.company, 5);
        QCOMPARE(f.ch_lisa, "LISA");
        QCOMPARE(f.as_re, "Y");
        QCOMPARE(f.sha_d, "E");
        QCOMPARE(f.t_majin, 12);
        QCOMPARE(f.def_dir, "plant\\bp2");
        // The working copies are completed for use in paths: the drive letter gets a colon, the
        // folder a closing backslash.
        QCOMPARE(m_state.sha_d, "E:");
        QCOMPARE(m_state.def_dir, "plant\\bp2\\");
        QVERIFY(m_dialogs.shown().isEmpty());
    }

    void shortFileFillsWhatItReaches() {
        // Byte 30 is ram_d, so it is the last field filled. Numbers beyond it become 0 and texts
        // empty, the drive falls back to G:, and the empty folder gets no backslash.
        writeFile(m_dir->filePath("config.sup"), fullRecord().left(30));
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);
        QCOMPARE(m_state.config.com2_stop, "2");
        QCOMPARE(m_state.config.ram_d, "R");
        QCOMPARE(m_state.config.company, 0);
        QCOMPARE(m_state.config.ch_lisa, "");
        QCOMPARE(m_state.config.t_majin, 0);
        QCOMPARE(m_state.config.def_dir, "");
        QCOMPARE(m_state.sha_d, "G:");
        QCOMPARE(m_state.def_dir, "");
        QVERIFY(m_dialogs.shown().isEmpty());
    }

    void emptyFileIsReadNotMissing() {
        writeFile(m_dir->filePath("config.sup"), {});
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);
        QCOMPARE(m_state.config.bpan, "");
        QCOMPARE(m_state.sha_d, "G:");
        QCOMPARE(m_state.def_dir, "");
        // An empty file still opens, so the defaults apply without a message.
        QVERIFY(m_dialogs.shown().isEmpty());
    }

    void missingFileIsReportedOnce() {
        m_state.config.bpan = "9"; // nothing of an earlier read survives
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);
        QCOMPARE(m_dialogs.shown(), (QList<Shown>{{" 환경 화일 열기 실패 ", "", Icon::None}}));
        QCOMPARE(m_state.config.bpan, "");
        QCOMPARE(m_state.sha_d, "G:");
        QCOMPARE(m_state.def_dir, "");
    }

    void unreadableFileIsReported() {
        if (geteuid() == 0) QSKIP("root reads any file");
        const QString path = m_dir->filePath("config.sup");
        writeFile(path, fullRecord());
        // The file exists but cannot be opened for reading, which must give the same message and
        // default drive as a missing one.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);
        QCOMPARE(m_dialogs.texts(), QStringList{" 환경 화일 열기 실패 "});
        QCOMPARE(m_state.sha_d, "G:");
    }

    void foundAlongTheSearchPathInAnyCase() {
        writeFile(m_dir->filePath("Data/CONFIG.SUP"), fullRecord());
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);
        QVERIFY(m_dialogs.shown().isEmpty());
        QCOMPARE(m_state.sha_d, "E:");
    }

    void koreanFolderAndOddFields_data() {
        QTest::addColumn<QByteArray>("field37to59");
        QTest::addColumn<QString>("shaD");
        QTest::addColumn<int>("tMajin");
        QTest::addColumn<QString>("defDir");
        QTest::newRow("Korean pair in the folder")
            << QByteArray("DX7" + toCp949("  통합관리\\bp1").leftJustified(20, ' ')) << "D:" << 0
            << QStringLiteral("통합관리\\bp1\\");
        QTest::newRow("blank drive and folder") << QByteArray(" 7x" + QByteArray(20, ' ')) << "G:" << 7 << "";
        QTest::newRow("folder ends in CR LF")
            << QByteArray("F05" + QByteArray("data\\bp1\r\n").leftJustified(20, ' ')) << "F:" << 5
            << "data\\bp1\\";
    }
    void koreanFolderAndOddFields() {
        QFETCH(QByteArray, field37to59);
        QFETCH(QString, shaD);
        QFETCH(int, tMajin);
        QFETCH(QString, defDir);
        QCOMPARE(field37to59.size(), 23);
        // The first 36 bytes stay as they are; the 23 new ones cover drive, number and folder, and
        // Z keeps the record at 60.
        writeFile(m_dir->filePath("config.sup"), fullRecord().left(36) + field37to59 + "Z");
        Com_Ini(m_state, WorkFolder(m_dir->path()), m_dialogs);
        QCOMPARE(m_state.sha_d, shaD);
        QCOMPARE(m_state.config.t_majin, tMajin);
        QCOMPARE(m_state.def_dir, defDir);
    }

private:
    std::optional<QTemporaryDir> m_dir;
    ScriptedDialogs m_dialogs;
    RunState m_state;
};

QTEST_GUILESS_MAIN(TestConfigSup)
#include "tst_config_sup.moc"
