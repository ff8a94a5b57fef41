#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace tovrel {

// A small INI reader and writer for files that people and Windows programs write by hand
// ("SampleApp.ini", published version files). Unlike QSettings it keeps everything it does
// not change byte for byte: comments, blank lines, the order of keys, line endings, other
// sections, and text in code page 949 (QSettings would rewrite the file in its own
// encoding and escape non-ASCII text).
//
// Sections and keys match ignoring case, as Windows reads INI files; the first section of
// a name counts. "key = value" is trimmed; a value in double quotes loses them. A file is
// UTF-8 when it decodes as UTF-8, otherwise code page 949, and is written back the same way.
class IniFile {
public:
    // A missing or unreadable file reads as an empty one.
    static IniFile load(const QString& path);
    static IniFile parse(const QByteArray& bytes);

    // Empty when the section or the key is missing.
    QString value(QStringView section, QStringView key) const;
    bool contains(QStringView section, QStringView key) const;

    // Replaces the value in place, or adds the key at the end of its section, or adds the
    // section at the end of the file. Line breaks in the value become blanks.
    void setValue(QStringView section, QStringView key, const QString& value);
    void remove(QStringView section, QStringView key);

    QByteArray bytes() const;
    // Written whole through a temporary file and checked on disk before it replaces the
    // old file, so a failed write (a full disk) leaves the old file intact; `error` then
    // says why.
    [[nodiscard]] bool save(const QString& path, QString* error = nullptr) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    QString decode(const QByteArray& line) const;
    QByteArray encode(const QString& text) const;
    // The section's name when the line is a section header.
    std::optional<QString> sectionOf(const QByteArray& line) const;
    std::optional<Entry> entryOf(const QByteArray& line) const;
    // Index of the section header, or -1; `end` is set to the index after its last line.
    qsizetype findSection(QStringView section, qsizetype* end) const;
    qsizetype findKey(QStringView section, QStringView key) const;

    QList<QByteArray> m_lines; // without their line endings
    QByteArray m_lineEnd = "\n";
    bool m_finalLineEnd = true;
    bool m_utf8 = true;
    bool m_bom = false;
};

} // namespace tovrel
