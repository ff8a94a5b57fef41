#pragma once

#include "platform/devices/plant_printer.h"

#include <QFile>

namespace tovrel {

// The plant printer's output into a file, appended to (a headless run, a station without
// the printer). Each text is flushed at once so that a reader sees it.
class FilePlantPrinter final : public PlantPrinter {
public:
    explicit FilePlantPrinter(const QString& path);

    // Whether the file could be opened for appending; error() tells why not.
    bool isOpen() const { return m_file.isOpen(); }
    bool write(const QByteArray& text) override;
    QString error() const override { return m_error; }

private:
    QFile m_file;
    QString m_error;
};

} // namespace tovrel
