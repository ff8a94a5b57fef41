#include "shell/update_check.h"

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/paths/work_folder.h"
#include "platform/text/cp949.h"
#include "platform/text/date_text.h"
#include "platform/text/leading_number.h"
#include "platform/text/number_field.h"
#include "shell/ini_file.h"
#include "shell/program_launcher.h"
#include "shell/update_source.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tovrel {
namespace {

Q_LOGGING_CATEGORY(lcUpdate, "tovrel.update")

const QString kIniName = QStringLiteral("SampleApp.ini");
const QString kSection = QStringLiteral("Main");
const QString kLastCheckKey = QStringLiteral("LastVersionCheck");
const QString kAddressKey = QStringLiteral("VersionUpdateUrl");
const QString kVersionKey = QStringLiteral("Version");
// The version source answers 0 for any other type, which would end the check as "nothing
// published".
const QString kVersionType = QStringLiteral("N");
// Also the section name looked up in the published version file.
const QString kExecutable = QStringLiteral("tovrel.exe");
const QString kUpdateMessage = QStringLiteral("프로그램 업데이트가 있습니다.");
const QString kUpdateTitle = QStringLiteral("자동업데이트");
const QString kNoticeName = QStringLiteral("update.dat");
const QString kNoticeTitle = QStringLiteral("누베온");

// When the search finds no file, the path in the working folder is returned, so the first save has
// a place to go.
QString iniPath(const WorkFolder& work) {
    const QString found = work.find(kIniName);
    return found.isEmpty() ? work.path(kIniName) : found;
}

// Versions are recorded with two decimals, so they are compared at two decimals too:
// a published 1.504 is recorded as "1.50" and must not be offered again at every start.
bool sameVersion(double recorded, double published) {
    return roundHalfAway(recorded, 2) == roundHalfAway(published, 2);
}

// The notice is erased even when it is empty or could not be opened, so it does not come up again
// at the next start.
void showUpdateNotice(const WorkFolder& work, Dialogs& dialogs) {
    const QString path = work.find(kNoticeName);
    if (path.isEmpty()) return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = fromCp949(file.readAll());
        file.close();
        if (!text.isEmpty()) dialogs.message(text + u'\r', kNoticeTitle, Icon::Information);
    }
    if (!QFile::remove(path)) qCWarning(lcUpdate) << "cannot erase the update notice" << path;
}

} // namespace

// Only the working folder itself is looked at, without the wider search used for the ini file. A
// folder with a matching name is passed over.
QString findUpdater(const WorkFolder& work) {
    QStringList names = {QStringLiteral("appupdate.exe")};
#ifndef Q_OS_WIN
    names.append(QStringLiteral("appupdate"));
#endif
    for (const QString& name : names) {
        const QString path = work.path(name);
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

UpdateOutcome checkfornewversion(const UpdateCheck& check) {
    const QString path = iniPath(check.work);
    IniFile ini = IniFile::load(path);
    // Started again on the same day, the file already holds the date: it is not written again.
    if (const QString today = dateText(check.clock.today()); ini.value(kSection, kLastCheckKey) != today) {
        ini.setValue(kSection, kLastCheckKey, today);
        if (QString error; !ini.save(path, &error)) qCWarning(lcUpdate).noquote() << "cannot write" << error;
    }

    const double published =
        check.source.publishedVersion(ini.value(kSection, kAddressKey), kVersionType, kExecutable);
    if (published == 0) return UpdateOutcome::GoOn;
    const std::optional<QString> recorded =
        ini.contains(kSection, kVersionKey) ? std::optional(ini.value(kSection, kVersionKey)) : std::nullopt;
    if (sameVersion(leadingNumber(recorded.value_or(QString())), published)) return UpdateOutcome::GoOn;

    // The new number is recorded before the updater starts, so a failed update is not
    // offered again; without a record the updater would run at every start.
    ini.setValue(kSection, kVersionKey, decimalText(published, 2));
    if (QString error; !ini.save(path, &error)) {
        qCWarning(lcUpdate).noquote() << "cannot record the new version:" << error << "- no update started";
        return UpdateOutcome::GoOn;
    }
    check.dialogs.message(kUpdateMessage, kUpdateTitle);

    const QString updater = findUpdater(check.work);
    if (!updater.isEmpty() && check.launcher.startDetached(updater, check.work.root()))
        return UpdateOutcome::EndApplication;

    // Nothing was updated: put the old record back so the update is offered again, and run on.
    qCWarning(lcUpdate) << "cannot start the updater in" << check.work.root();
    if (recorded)
        ini.setValue(kSection, kVersionKey, *recorded);
    else
        ini.remove(kSection, kVersionKey);
    if (QString error; !ini.save(path, &error))
        qCWarning(lcUpdate).noquote() << "cannot put the old version record back:" << error;
    return UpdateOutcome::GoOn;
}

UpdateOutcome sampleappmain(const UpdateCheck& check) {
    // On this path the notice is left untouched, for a later start to show.
    if (checkfornewversion(check) == UpdateOutcome::EndApplication) return UpdateOutcome::EndApplication;
    showUpdateNotice(check.work, check.dialogs);
    return UpdateOutcome::GoOn;
}

} // namespace tovrel
