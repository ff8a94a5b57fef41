#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace tovrel {

class DriveMap;

// Where the start-up learns which version of the program is published.
class UpdateSource {
public:
    virtual ~UpdateSource() = default;
    // The published version of `executable` at `address`, for version type `versionType`
    // ("N": numeric versions); 0 when there is nothing to report.
    virtual double publishedVersion(const QString& address, const QString& versionType,
                                    const QString& executable) = 0;
};

// The version of `executable` in a published version file: key "Version" in the section
// named for the executable (docs/update.md). 0 when missing, not a plain number, or not
// above 0.
double parsePublishedVersion(const QByteArray& bytes, const QString& executable);

// Reads the published version file from an http(s) address, a file: address or a local
// path (a Windows path goes through the drive map). Anything unreachable or unreadable,
// or slower than `timeout`, counts as nothing published.
class PublishedVersionSource final : public UpdateSource {
public:
    explicit PublishedVersionSource(const DriveMap& drives,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(3));
    double publishedVersion(const QString& address, const QString& versionType,
                            const QString& executable) override;

private:
    QByteArray download(const QString& address) const;
    QByteArray readLocal(const QString& path) const;

    const DriveMap& m_drives;
    std::chrono::milliseconds m_timeout;
};

} // namespace tovrel
