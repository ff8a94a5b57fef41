/*
 * Writes the files a station's working folder holds besides its databases: a fixed-width record,
 * ini files, a version text and a spreadsheet copied from the program's resources. Each public
 * function takes the working folder and works alone, with no state shared between them. Plain
 * content goes through writeFile, ini content through QSettings and then sync, and failures to
 * save end in cannotWrite, which throws std::runtime_error. Only writeUpdateFiles makes the
 * subfolder it needs.
 */
#include "sim/station_files.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>

#include <stdexcept>

namespace tovrel::sim {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why) {
    throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, why).toStdString());
}

// The permissions count only when open creates the file; one that exists keeps its mode. A short
// write is treated like a failed open.
void writeFile(const QString& path, const QByteArray& content,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                QFile::ReadOther) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, permissions) ||
        file.write(content) != content.size())
        cannotWrite(path, file.errorString());
}

void sync(QSettings& settings) {
    // setValue reports nothing, so status is read after sync has forced the values to disk.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        cannotWrite(settings.fileName(), QStringLiteral("settings not saved"));
}

} // namespace

void writeConfigSup(const QString& workdir) {
    // Positions count from 1, as columns do. Each field replaces as many blanks as it is long, so
    // the record stays 60 bytes: put(21, "29600 N81") fills columns 21 to 29. A field running past
    // column 60 would lengthen the record.
    QByteArray record(60, ' ');
    const auto put = [&record](int position, const QByteArray& field) {
        record.replace(position - 1, field.size(), field);
    };
    put(1, "1");                        // config_hok
    put(2, "1");                        // config_com
    put(3, "1");                        // lpt
    put(4, "C");                        // drv
    put(5, kDemoPanelDigit.toLatin1()); // bpan: the plant data lie in "data1"
    put(9, "19600 N81");                // first serial link: port, speed, parity, data and stop bits
    put(21, "29600 N81");               // second serial link: the plant printer
    put(31, "1");                       // company
    put(32, "0000");                    // ch_lisa
    put(36, "0");                       // as_re
    put(37, "D");                       // sha_d
    put(38, "20");                      // t_majin
    // The blank takes column 40 and the folder name columns 41 to 49.
    put(40, ' ' + kDemoInstallFolder.toLatin1()); // def_dir, read trimmed
    writeFile(QDir(workdir).filePath(QStringLiteral("config.sup")), record);
}

void writeUpdateFiles(const QString& workdir, const QDate& today) {
    const QDir dir(workdir);
    if (!dir.mkpath(QStringLiteral("update")))
        cannotWrite(dir.filePath(QStringLiteral("update")), QStringLiteral("cannot make the folder"));
    writeFile(dir.filePath(QStringLiteral("update/version.txt")), "[tovrel.exe]\nVersion=1.00\n");

    // The recorded version equals the published one, so the first start runs on.
    QSettings ini(dir.filePath(QStringLiteral("SampleApp.ini")), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Main"));
    ini.setValue(QStringLiteral("LastVersionCheck"), today.toString(QStringLiteral("yyyy.MM.dd")));
    // Relative to the working folder, so the folder can be moved.
    ini.setValue(QStringLiteral("VersionUpdateUrl"), QStringLiteral("update/version.txt"));
    ini.setValue(QStringLiteral("Version"), QStringLiteral("1.00"));
    ini.endGroup();
    sync(ini);
}

void writeSettings(const QString& workdir) {
    // Made owner-only before anything is in it: the file is where plants keep passwords.
    const QString path = QDir(workdir).filePath(QStringLiteral("tovrel.ini"));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The empty write also truncates an earlier file, so none of its keys survive into the new
    // settings.
    writeFile(path, {}, ownerOnly);
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/backend"), QStringLiteral("sqlite"));
        ini.setValue(QStringLiteral("qc/sqlite"), QStringLiteral("data/qc.sqlite"));
        ini.setValue(QStringLiteral("silo/sqlite"), QStringLiteral("data/silo.sqlite"));
        ini.setValue(QStringLiteral("panel1/sqlite"), QStringLiteral("data/panel1.sqlite"));
        ini.setValue(QStringLiteral("panel2/sqlite"), QStringLiteral("data/panel2.sqlite"));
        ini.setValue(QStringLiteral("plant/company_name"), QStringLiteral("솔내레미콘"));
        // The value is a folder relative to the working folder; writeStationLocalTables puts a set
        // of mix files below it.
        ini.setValue(QStringLiteral("drives/c"), QStringLiteral("drives/c"));
        sync(ini);
    }
    // QSettings may save by putting a new file in place of the old one, so the mode is set again
    // once it is closed.
    if (!QFile::setPermissions(path, ownerOnly))
        cannotWrite(path, QStringLiteral("cannot make it owner-only"));
}

void writeExportTemplate(const QString& workdir) {
    const QString target = QDir(workdir).filePath(QStringLiteral("excel/DataSet.Xlsx"));
    // QFile::copy does not overwrite, so a target left from an earlier run ends here too.
    if (!QFile::copy(QStringLiteral(":/station/excel/DataSet.Xlsx"), target))
        cannotWrite(target, QStringLiteral("cannot copy the spreadsheet template"));
    // Files copied out of Qt resources come out read-only; this makes the copy writable for its
    // owner.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

} // namespace tovrel::sim
