#pragma once

#include "platform/paths/drive_map.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTime>
#include <optional>

namespace tovrel {

struct RunState;

// Where the shared data lives: embedded SQLite files in the working folder (the default,
// for a single station and for demonstrations), or the plant's servers through ODBC.
enum class DatabaseBackend { Sqlite, Odbc };

// One database server of the plant, and the SQLite file that stands in for it.
struct ServerSettings {
    QString server;   // host or address, optionally ",port", optionally "\instance"
    QString database; // also the data-source name when the working folder holds "odbc.txt"
    QString user;
    QString password;
    QString driver = QStringLiteral("SQL Server");
    QString sqlite; // as written in the file: relative paths lie under the working folder
};

// The plant printer on a serial port and the line printer "LPT1".
struct PrinterSettings {
    QString port; // serial device; empty: the second serial link of config.sup
    std::optional<int> baud;
    QString parity;
    std::optional<int> dataBits;
    QString stopBits;
    QString flowControl; // "none" (also when empty), "hardware" (RTS/CTS) or "software" (XON/XOFF)
    QString lpt;         // "LPT1": a printer device (/dev/usb/lp0, /dev/lp0) or a file
    QString lptQueue;    // "LPT1" as a CUPS queue printed raw; wins over lpt when set
};

// The web view on an address other than the loopback one: TLS and the accounts file.
struct WebSettings {
    QString certificate; // PEM, as written: relative paths lie under the working folder
    QString key;         // PEM, owner-only
    QString accounts = QStringLiteral("web_accounts");
};

// The settings of a station, from "tovrel.ini" in its working folder (docs/settings.md).
// When the plant-room station calls the print pipeline silent: no panel line for more than
// `silentMinutes` (0: never) while the plant works, between `workFrom` and `workTo`.
struct PipelineWatchSettings {
    int silentMinutes = 30;
    QTime workFrom{7, 0};
    QTime workTo{19, 0};
};

struct Settings {
    QString workFolder;
    DatabaseBackend backend = DatabaseBackend::Sqlite;
    ServerSettings qc;
    ServerSettings silo;
    ServerSettings panel1;
    ServerSettings panel2;
    QString companyName;
    // The plant's identity on every record it writes and at the head office.
    QString corporationCode = QStringLiteral("159");
    QString plantCode = QStringLiteral("001");
    // The panel-status screen's three customer-print buttons, hidden and disabled unless a
    // plant with a panel server per unit turns them on.
    bool customerPrints = false;
    DriveMap::Drives drives;
    PrinterSettings printer;
    PipelineWatchSettings pipelineWatch;
    WebSettings web;

    // A path of the file made absolute against the working folder.
    QString absolutePath(const QString& path) const;
    DriveMap driveMap() const { return DriveMap(WorkFolder(workFolder), drives); }
};

inline const QString settingsFileName = QStringLiteral("tovrel.ini");

// Every key at its default.
Settings defaultSettings(const QString& workFolder);

struct SettingsResult {
    std::optional<Settings> settings;
    QString error; // why there are none: shown to the user as it stands
};

// Reads "tovrel.ini" of the working folder; a missing file gives the defaults. The file
// holds passwords, so one that the group or others may read or write is refused.
// TOVREL_QC_PASSWORD, TOVREL_SILO_PASSWORD, TOVREL_PANEL1_PASSWORD and
// TOVREL_PANEL2_PASSWORD, when set, win over the passwords of the file.
SettingsResult loadSettings(const QString& workFolder, const QProcessEnvironment& environment);

// Writes every key to "tovrel.ini" of the working folder, creating it readable and
// writable by its owner only. Returns an error text, empty on success.
QString writeSettings(const Settings& settings);

// The QC and silo server settings, the company name and the plant codes into the run-wide
// values.
void putSettings(const Settings& settings, RunState& state);

} // namespace tovrel
