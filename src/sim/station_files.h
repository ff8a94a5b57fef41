#pragma once

#include <QDate>
#include <QString>

namespace tovrel::sim {

// The installation folder and panel digit the demo's config.sup gives.
inline const QString kDemoInstallFolder = QStringLiteral("plant\\bp1");
inline const QString kDemoPanelDigit = QStringLiteral("1");

// The station's own files in a working folder: the 60-byte plant configuration
// "config.sup", the update settings "SampleApp.ini" with the published version in
// "update/version.txt" (a line "Version=1.00"), and the settings file "tovrel.ini"
// (owner-only) pointing at the folder's SQLite databases.
void writeConfigSup(const QString& workdir);
void writeUpdateFiles(const QString& workdir, const QDate& today);
void writeSettings(const QString& workdir);
// The spreadsheet template of the QC export, "excel\\DataSet.Xlsx".
void writeExportTemplate(const QString& workdir);

} // namespace tovrel::sim
