#pragma once

#include <QString>

namespace tovrel {

// Where the plant's line printer ("LPT1") is reached: a printer device file
// (/dev/usb/lp0, /dev/lp0), a CUPS queue that prints the bytes raw, or a plain file (a
// printer share, a test).
struct LinePrinterTarget {
    enum class Kind { Unset, Device, Queue, File };
    Kind kind = Kind::Unset;
    QString target; // the device path, the queue name or the file path
};

// Copies a report file to the line printer with its bytes unchanged (the printer's escape
// codes and line ends are part of the text). Returns an empty text when the copy was made,
// else a message for the user that says what failed; the report file is never touched.
class LinePrinter {
public:
    explicit LinePrinter(LinePrinterTarget target) : m_target(std::move(target)) {}
    [[nodiscard]] QString copyFile(const QString& path) const;
    const LinePrinterTarget& target() const { return m_target; }

private:
    LinePrinterTarget m_target;
};

} // namespace tovrel
