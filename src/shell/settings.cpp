/*
 * Turns tovrel.ini in the working folder into a Settings value, saves one back, and copies part of
 * it into the run-wide state. Loading begins with the defaults, lays the file's values over them
 * and stops at the first problem with an error text and no settings, so a caller never gets a
 * half-read result. Saving loads the existing file first and sets values on top of it. The four
 * database servers go through one shared table in both directions, so their section names cannot
 * drift apart. Text formats shared by reader and writer let a saved value load again.
 */
#include "shell/settings.h"

#include "shell/ini_file.h"
#include "shell/run_state.h"

#include <QDir>
#include <QFile>

namespace tovrel {
namespace {

// One row ties an ini section to the Settings member it fills, so defaults, loading and saving can
// treat the servers alike in a loop.
struct ServerGroup {
    const char* group;
    // Pointer to member: settings.*g.member picks this row's server out of whichever Settings
    // object is at hand.
    ServerSettings Settings::*member;
    const char* passwordVariable;
    // Relative to the working folder; Settings::absolutePath resolves it.
    const char* defaultSqlite;
};

// A server added here is given a default, loaded and saved with no other change in this file.
const ServerGroup serverGroups[] = {
    {"qc", &Settings::qc, "TOVREL_QC_PASSWORD", "data/qc.sqlite"},
    {"silo", &Settings::silo, "TOVREL_SILO_PASSWORD", "data/silo.sqlite"},
    {"panel1", &Settings::panel1, "TOVREL_PANEL1_PASSWORD", "data/panel1.sqlite"},
    {"panel2", &Settings::panel2, "TOVREL_PANEL2_PASSWORD", "data/panel2.sqlite"},
};

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The execute bits are left out, as they expose no content: mode 0640 matches this mask, 0600 and
// 0700 do not.
constexpr QFileDevice::Permissions groupOrOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

QString settingsPath(const QString& workFolder) {
    return QDir(workFolder).filePath(settingsFileName);
}

// The fallback stands in only for a key the file does not contain; a key that is there gives its
// own value, even an empty one.
QString text(const IniFile& ini, const char* section, const char* key, const QString& fallback = {}) {
    const QString s = QLatin1String(section), k = QLatin1String(key);
    return ini.contains(s, k) ? ini.value(s, k) : fallback;
}

// An optional whole number; false when the key holds something else.
bool optionalNumber(const IniFile& ini, const char* key, std::optional<int>& out) {
    const QString value = text(ini, "printer", key);
    // Missing and empty both leave out without a number, which is how writeSettings stores an
    // unset one.
    if (value.isEmpty()) return true;
    bool ok = false;
    // Text that is no number leaves 0 in out, so the result must be tested before out is used;
    // loadSettings then drops the settings altogether.
    out = value.toInt(&ok);
    return ok;
}

// Used for reading and writing working_hours, so both sides must keep to the same format.
const QString kHoursFormat = QStringLiteral("hh:mm");

// [status]: when the pipeline counts as silent. A problem's text, empty when all is well.
QString readPipelineWatch(const IniFile& ini, PipelineWatchSettings& watch) {
    // The default is turned into text first, so it takes the same path through the checks as a
    // value from the file.
    const QString minutes = text(ini, "status", "silent_minutes", QString::number(watch.silentMinutes));
    bool ok = false;
    watch.silentMinutes = minutes.toInt(&ok);
    // toInt gives 0 on bad text, and 0 is a valid setting (never silent), so ok has to be tested
    // as well as the range.
    if (!ok || watch.silentMinutes < 0)
        return QStringLiteral("silent_minutes 는 0 이상의 분 수여야 합니다 (%1).").arg(minutes);
    const QString hours =
        text(ini, "status", "working_hours",
             watch.workFrom.toString(kHoursFormat) + u'-' + watch.workTo.toString(kHoursFormat));
    const QStringList ends = hours.split(u'-');
    // Without exactly two parts the times stay null and fail the validity test below: "07:00"
    // gives one part and is refused.
    const QTime from = ends.size() == 2 ? QTime::fromString(ends[0].trimmed(), kHoursFormat) : QTime();
    const QTime to = ends.size() == 2 ? QTime::fromString(ends[1].trimmed(), kHoursFormat) : QTime();
    // The working time must lie within one day and not be empty, so "19:00-07:00" and
    // "07:00-07:00" are both refused.
    if (!from.isValid() || !to.isValid() || from >= to)
        return QStringLiteral("working_hours 는 07:00-19:00 꼴이어야 합니다 (%1).").arg(hours);
    watch.workFrom = from;
    watch.workTo = to;
    return {};
}

// Values are read as written (a backslash is a backslash, as in "host\INSTANCE"), trimmed,
// with one pair of enclosing double quotes removed: so quote what must keep its blanks.
QString written(const QString& value) {
    // Text that already has enclosing quotes gets a second pair, because reading removes one: "A"
    // with its quotes is stored as ""A"" and comes back as "A".
    const bool quote = value != value.trimmed() || (value.startsWith(u'"') && value.endsWith(u'"'));
    return quote ? u'"' + value + u'"' : value;
}

} // namespace

QString Settings::absolutePath(const QString& path) const {
    // A path that is already absolute is kept, apart from the cleaning; with the folder
    // /srv/plant, data/qc.sqlite becomes /srv/plant/data/qc.sqlite.
    return QDir::cleanPath(QDir(workFolder).absoluteFilePath(path));
}

Settings defaultSettings(const QString& workFolder) {
    Settings settings;
    // Made absolute once, so a later change of the current directory does not move the paths built
    // on it.
    settings.workFolder = QDir(workFolder).absolutePath();
    for (const ServerGroup& g : serverGroups)
        (settings.*g.member).sqlite = QLatin1String(g.defaultSqlite);
    return settings;
}

// The access check comes before any value is read, and the environment passwords are applied after
// those of the file so that they win.
SettingsResult loadSettings(const QString& workFolder, const QProcessEnvironment& environment) {
    Settings settings = defaultSettings(workFolder);
    const QString path = settingsPath(settings.workFolder);
    QFile file(path);
    if (file.exists()) {
#ifdef Q_OS_UNIX // Windows keeps access in ACLs, which these bits do not show
        if (file.permissions() & groupOrOthers)
            return {std::nullopt,
                    QStringLiteral(
                        "설정 파일 %1 을(를) 다른 사용자도 읽거나 쓸 수 있습니다. 비밀번호가 들어 있으니 "
                        "소유자만 읽고 쓸 수 있게 하십시오 (chmod 600 %1).")
                        .arg(path)};
#endif
        // Opened only to learn whether it can be read and why not, since the load below hands back
        // no error; the file is closed again at once.
        if (!file.open(QIODevice::ReadOnly))
            return {std::nullopt,
                    QStringLiteral("설정 파일 %1 을(를) 읽을 수 없습니다: %2").arg(path, file.errorString())};
        file.close();
    }

    const IniFile ini = IniFile::load(path);

    // A missing key means sqlite, but any other word is refused rather than silently run on the
    // wrong database.
    const QString backend = text(ini, "database", "backend", QStringLiteral("sqlite"));
    if (backend.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        settings.backend = DatabaseBackend::Sqlite;
    else if (backend.compare(QLatin1String("odbc"), Qt::CaseInsensitive) == 0)
        settings.backend = DatabaseBackend::Odbc;
    else
        return {std::nullopt,
                QStringLiteral("설정 파일 %1: [database] backend 는 sqlite 또는 odbc 여야 합니다 (%2).")
                    .arg(path, backend)};

    for (const ServerGroup& g : serverGroups) {
        ServerSettings& s = settings.*g.member;
        s.server = text(ini, g.group, "server");
        s.database = text(ini, g.group, "database");
        s.user = text(ini, g.group, "user");
        s.password = text(ini, g.group, "password");
        s.driver = text(ini, g.group, "driver", s.driver);
        s.sqlite = text(ini, g.group, "sqlite", s.sqlite);
        // Tests whether the variable exists, not whether it has text: one set to an empty value
        // replaces the file's password with an empty one.
        if (environment.contains(QLatin1String(g.passwordVariable)))
            s.password = environment.value(QLatin1String(g.passwordVariable));
    }

    settings.companyName = text(ini, "plant", "company_name");
    settings.corporationCode = text(ini, "plant", "corporation_code", settings.corporationCode);
    settings.plantCode = text(ini, "plant", "plant_code", settings.plantCode);
    const QString customerPrints = text(ini, "panel", "customer_prints", QStringLiteral("off"));
    if (customerPrints.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0)
        settings.customerPrints = true;
    else if (customerPrints.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0)
        return {std::nullopt,
                QStringLiteral("설정 파일 %1: [panel] customer_prints 는 on 또는 off 여야 합니다 (%2).")
                    .arg(path, customerPrints)};
    // Each drive is a key of one lower-case letter; letters the file does not contain get no entry
    // in the map.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const QString key(QLatin1Char{letter});
        if (ini.contains(QStringLiteral("drives"), key))
            settings.drives.insert(QLatin1Char(letter), ini.value(QStringLiteral("drives"), key));
    }

    PrinterSettings& printer = settings.printer;
    printer.port = text(ini, "printer", "port");
    printer.parity = text(ini, "printer", "parity");
    printer.stopBits = text(ini, "printer", "stopbits");
    printer.lpt = text(ini, "printer", "lpt");
    // Lower-cased before the check, so "Hardware" is accepted and the rest of the program sees one
    // spelling. The empty text in the list covers a missing key.
    printer.flowControl = text(ini, "printer", "flowcontrol").toLower();
    if (!QStringList{"", "none", "hardware", "software"}.contains(printer.flowControl))
        return {std::nullopt,
                QStringLiteral("설정 파일 %1: [printer] flowcontrol 은(는) none, hardware, software 중 "
                               "하나여야 합니다.")
                    .arg(path)};
    printer.lptQueue = text(ini, "printer", "lptqueue");
    // The first pair is spelled out to fix the element type for the second; the pointers let
    // optionalNumber fill the printer's fields directly.
    for (const auto& [key, value] : {std::pair{"baud", &printer.baud}, {"databits", &printer.dataBits}})
        if (!optionalNumber(ini, key, *value))
            return {std::nullopt, QStringLiteral("설정 파일 %1: [printer] %2 는 숫자여야 합니다.")
                                      .arg(path, QLatin1String(key))};
    // The watch is changed in place even when a problem is found, which is harmless as the whole
    // settings object is then discarded.
    if (QString problem = readPipelineWatch(ini, settings.pipelineWatch); !problem.isEmpty())
        return {std::nullopt, QStringLiteral("설정 파일 %1: [status] %2").arg(path, problem)};
    settings.web.certificate = text(ini, "web", "certificate");
    settings.web.key = text(ini, "web", "key");
    settings.web.accounts = text(ini, "web", "accounts", settings.web.accounts);
    return {std::move(settings), {}};
}

QString writeSettings(const Settings& settings) {
    const QString path = settingsPath(settings.workFolder);
    QFile file(path);
    // Created owner-only before anything is written into it; a save keeps the mode.
    if (!file.exists() && !file.open(QIODevice::WriteOnly, ownerOnly))
        return QStringLiteral("설정 파일 %1 을(를) 만들 수 없습니다: %2").arg(path, file.errorString());
    file.close();
    // Narrows a file that already existed with wider access before passwords go into it;
    // loadSettings would also refuse such a file at the next start.
    if (!file.setPermissions(ownerOnly))
        return QStringLiteral("설정 파일 %1 의 권한을 바꿀 수 없습니다: %2").arg(path, file.errorString());

    // Comments and keys of others stay as the plant wrote them.
    IniFile ini = IniFile::load(path);
    // Values go through written here, so the calls below pass them unquoted.
    const auto set = [&](const char* section, const QString& key, const QString& value) {
        ini.setValue(QString::fromLatin1(section), key, written(value));
    };
    set("database", QStringLiteral("backend"),
        settings.backend == DatabaseBackend::Odbc ? QStringLiteral("odbc") : QStringLiteral("sqlite"));
    for (const ServerGroup& g : serverGroups) {
        const ServerSettings& s = settings.*g.member;
        set(g.group, QStringLiteral("server"), s.server);
        set(g.group, QStringLiteral("database"), s.database);
        set(g.group, QStringLiteral("user"), s.user);
        set(g.group, QStringLiteral("password"), s.password);
        set(g.group, QStringLiteral("driver"), s.driver);
        set(g.group, QStringLiteral("sqlite"), s.sqlite);
    }
    set("plant", QStringLiteral("company_name"), settings.companyName);
    set("plant", QStringLiteral("corporation_code"), settings.corporationCode);
    set("plant", QStringLiteral("plant_code"), settings.plantCode);
    set("panel", QStringLiteral("customer_prints"),
        settings.customerPrints ? QStringLiteral("on") : QStringLiteral("off"));
    // Lower-case keys, because loadSettings looks the letters up as a to z.
    for (auto it = settings.drives.cbegin(); it != settings.drives.cend(); ++it)
        set("drives", QString(it.key().toLower()), it.value());
    const PrinterSettings& printer = settings.printer;
    // An unset number becomes an empty value, which optionalNumber reads back as unset, not as 0.
    const auto number = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
    set("printer", QStringLiteral("port"), printer.port);
    set("printer", QStringLiteral("baud"), number(printer.baud));
    set("printer", QStringLiteral("parity"), printer.parity);
    set("printer", QStringLiteral("databits"), number(printer.dataBits));
    set("printer", QStringLiteral("stopbits"), printer.stopBits);
    set("printer", QStringLiteral("flowcontrol"), printer.flowControl);
    set("printer", QStringLiteral("lpt"), printer.lpt);
    set("printer", QStringLiteral("lptqueue"), printer.lptQueue);
    const PipelineWatchSettings& watch = settings.pipelineWatch;
    set("status", QStringLiteral("silent_minutes"), QString::number(watch.silentMinutes));
    set("status", QStringLiteral("working_hours"),
        watch.workFrom.toString(kHoursFormat) + u'-' + watch.workTo.toString(kHoursFormat));
    if (QString error; !ini.save(path, &error))
        return QStringLiteral("설정 파일 %1 을(를) 쓸 수 없습니다: %2").arg(path, error);
    return {};
}

// Copies the values, so later changes to settings do not reach the state, and resetting the state
// loses them. It has to run before sql_연결, which takes its server values from the state. The plain
// names hold the QC server, those ending in 2 the silo server; the panel servers are not copied.
void putSettings(const Settings& settings, RunState& state) {
    state.panbpip = settings.qc.server;
    state.panbpdb = settings.qc.database;
    state.panbpid = settings.qc.user;
    state.panbppwd = settings.qc.password;
    state.panbpip2 = settings.silo.server;
    state.panbpdb2 = settings.silo.database;
    state.panbpid2 = settings.silo.user;
    state.panbppwd2 = settings.silo.password;
    state.회사명 = settings.companyName;
    state.V_법인코드 = settings.corporationCode;
    state.V_공장코드 = settings.plantCode;
}

} // namespace tovrel
