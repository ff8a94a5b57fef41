/*
 * Appends each text to a file opened once at construction; after a failed open, write returns
 * false and the constructor's error text stays.
 */
#include "platform/devices/plant_printer_file.h"

namespace tovrel {

FilePlantPrinter::FilePlantPrinter(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) m_error = m_file.errorString();
}

bool FilePlantPrinter::write(const QByteArray& text) {
    if (!m_file.isOpen()) return false;
    if (m_file.write(text) != text.size() || !m_file.flush()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}

} // namespace tovrel
