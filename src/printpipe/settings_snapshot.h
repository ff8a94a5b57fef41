#pragma once

#include "printpipe/pipeline_settings.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace tovrel::printpipe {

// The settings snapshot of the working folder.
inline const QString kSettingsSnapshotFile = QStringLiteral("pipeline_settings.json");

// The last settings the pipeline read from the server (print mode, rand1, pp1, the mix set),
// kept in a file so that the plant printer is served from them while the server does not
// answer, across restarts too. The file is written whole (never half), and only when what
// was read differs from what it holds.
class SettingsSnapshot {
public:
    explicit SettingsSnapshot(QString path);

    // What the file holds; nullopt before the first successful read ever.
    const std::optional<PipelineSettings>& settings() const { return m_settings; }
    // Keeps `settings` as the snapshot; why the file could not be written, empty when it was.
    QString keep(const PipelineSettings& settings);
    // Only the print mode was read (a line that needs no more): the rest stays as kept.
    QString keepMode(PrintMode mode);

private:
    QString m_path;
    std::optional<PipelineSettings> m_settings;
    QByteArray m_written;
    // The file holds m_settings: the same settings read again need not be made into JSON.
    bool m_fileHolds = false;
};

QByteArray settingsJson(const PipelineSettings& settings);
std::optional<PipelineSettings> settingsFromJson(const QByteArray& json);

} // namespace tovrel::printpipe
