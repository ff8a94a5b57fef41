/*
 * Holds an INI file as a list of raw byte lines and decodes a line only to look at it, so
 * untouched lines go back out with the bytes they came in with. parse records encoding, byte order
 * mark and line ending; bytes puts them back. Lookups run from findSection to findKey, and value,
 * contains, setValue and remove all work on the line index that findKey returns.
 */
#include "shell/ini_file.h"

#include "platform/localtable/atomic_file.h"

#include "platform/text/cp949.h"

#include <QFile>
#include <QStringDecoder>

namespace tovrel {
namespace {

const QByteArray kBom = "\xEF\xBB\xBF";

// The decoder reports errors only after it has run, hence the unused text. Plain ASCII passes as
// UTF-8, so non-ASCII text added to such a file is written as UTF-8.
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return parse(file.readAll());
}

IniFile IniFile::parse(const QByteArray& input) {
    IniFile ini;
    QByteArray bytes = input;
    if (bytes.startsWith(kBom)) {
        ini.m_bom = true;
        bytes.remove(0, kBom.size());
    }
    ini.m_utf8 = isUtf8(bytes);
    if (bytes.contains("\r\n")) ini.m_lineEnd = "\r\n";
    // Leaves m_finalLineEnd at true, so lines added to an empty file end with a line ending.
    if (bytes.isEmpty()) return ini;
    ini.m_finalLineEnd = bytes.endsWith('\n');
    // Without this the split would yield an extra empty line: "a\nb\n" must give two lines, and
    // bytes adds the last line ending again.
    if (ini.m_finalLineEnd) bytes.chop(1);
    for (QByteArray& line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        ini.m_lines.append(line);
    }
    return ini;
}

QString IniFile::decode(const QByteArray& line) const {
    return m_utf8 ? QString::fromUtf8(line) : fromCp949(line);
}

QByteArray IniFile::encode(const QString& text) const {
    return m_utf8 ? text.toUtf8() : toCp949(text);
}

std::optional<QString> IniFile::sectionOf(const QByteArray& line) const {
    const QString text = decode(line).trimmed();
    if (!text.startsWith(u'[')) return std::nullopt;
    const qsizetype close = text.indexOf(u']');
    if (close < 0) return std::nullopt;
    return text.mid(1, close - 1).trimmed();
}

std::optional<IniFile::Entry> IniFile::entryOf(const QByteArray& line) const {
    const QString text = decode(line).trimmed();
    if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#') || text.startsWith(u'['))
        return std::nullopt;
    // The first "=" divides the line: "a=b=c" is key "a" with value "b=c".
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0) return std::nullopt;
    QString value = text.mid(equals + 1).trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
    return Entry{text.left(equals).trimmed(), value};
}

// The section runs from the header up to, but not including, `end`, which is the next header or
// the end of the file. `end` stays untouched when the result is -1.
qsizetype IniFile::findSection(QStringView section, qsizetype* end) const {
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionOf(m_lines[i]);
        if (!name || name->compare(section, Qt::CaseInsensitive) != 0) continue;
        qsizetype next = i + 1;
        while (next < m_lines.size() && !sectionOf(m_lines[next]))
            ++next;
        *end = next;
        return i;
    }
    return -1;
}

qsizetype IniFile::findKey(QStringView section, QStringView key) const {
    qsizetype end = 0;
    const qsizetype start = findSection(section, &end);
    if (start < 0) return -1;
    for (qsizetype i = start + 1; i < end; ++i) {
        const auto entry = entryOf(m_lines[i]);
        if (entry && entry->key.compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString IniFile::value(QStringView section, QStringView key) const {
    const qsizetype line = findKey(section, key);
    // The entry can be dereferenced unchecked: findKey returns only lines that entryOf accepts.
    return line < 0 ? QString() : entryOf(m_lines[line])->value;
}

bool IniFile::contains(QStringView section, QStringView key) const {
    return findKey(section, key) >= 0;
}

void IniFile::setValue(QStringView section, QStringView key, const QString& value) {
    QString oneLine = value;
    // A line break in the value would split the entry into two lines at the next load.
    oneLine.replace(u'\r', u' ').replace(u'\n', u' ');

    if (const qsizetype line = findKey(section, key); line >= 0) {
        // Keep the key as it is written and the spacing around "=".
        const QByteArray& old = m_lines[line];
        // Searching the raw bytes works in both encodings, since "=" is never part of a multi-byte
        // character in UTF-8 or code page 949. For "key = old" the value starts at 6, so "key = "
        // is kept.
        qsizetype valueStart = old.indexOf('=') + 1;
        while (valueStart < old.size() && (old[valueStart] == ' ' || old[valueStart] == '\t'))
            ++valueStart;
        m_lines[line] = old.left(valueStart) + encode(oneLine);
        return;
    }
    const QByteArray entry = encode(key.toString() + u'=' + oneLine);
    qsizetype end = 0;
    if (const qsizetype start = findSection(section, &end); start >= 0) {
        // Steps back over blank lines at the section's end, so they still separate it from the
        // next one. With the header at 0, a key at 1, a blank at 2 and the next header at 3, the
        // entry goes in at 2.
        qsizetype at = end;
        while (at > start + 1 && m_lines[at - 1].trimmed().isEmpty())
            --at;
        m_lines.insert(at, entry);
        return;
    }
    // Sets the new section off with a blank line, unless the file is empty or already ends in one.
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty()) m_lines.append(QByteArray());
    m_lines.append(encode(u'[' + section.toString() + u']'));
    m_lines.append(entry);
}

void IniFile::remove(QStringView section, QStringView key) {
    if (const qsizetype line = findKey(section, key); line >= 0) m_lines.removeAt(line);
}

QByteArray IniFile::bytes() const {
    QByteArray out = m_bom ? kBom : QByteArray();
    out += m_lines.join(m_lineEnd);
    if (m_finalLineEnd && !m_lines.isEmpty()) out += m_lineEnd;
    return out;
}

bool IniFile::save(const QString& path, QString* error) const {
    // An empty failure text means success; `error` is overwritten in both cases.
    const QString failure = localtable::writeWholeFile(path, bytes());
    if (error) *error = failure;
    return failure.isEmpty();
}

} // namespace tovrel
