/*
 * Opens a zip archive from a copy of the file held in memory. The constructor reads the file,
 * wraps the bytes in a libzip source and opens the archive read-only; lookups and reads then run
 * on that one archive until the destructor discards it. Failures are thrown as XlsxError with the
 * path in the text.
 */
#include "platform/xlsx/zip_reader.h"

#include "platform/xlsx/xlsx_error.h"

#include <QFile>

#include <zip.h>

namespace tovrel::xlsx {

namespace {

QString zipErrorText(zip_error_t& error) {
    return QString::fromUtf8(zip_error_strerror(&error));
}

} // namespace

ZipReader::ZipReader(const QString& path) : m_path(path) {
    QFile file(path);
    if (!file.exists()) throw XlsxError(QStringLiteral("파일이 없습니다: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw XlsxError(QStringLiteral("파일을 읽을 수 없습니다: %1 (%2)").arg(path, file.errorString()));
    m_bytes = file.readAll();

    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with m_bytes: libzip reads from it without taking a copy, so m_bytes
    // must stay unchanged for as long as the archive is open.
    zip_source_t* source =
        zip_source_buffer_create(m_bytes.constData(), static_cast<zip_uint64_t>(m_bytes.size()), 0, &error);
    if (source) {
        m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        // An opened archive owns the source and frees it; after a failed open the source still
        // belongs to this code.
        if (!m_archive) zip_source_free(source);
    }
    if (!m_archive) {
        const QString reason = zipErrorText(error);
        zip_error_fini(&error);
        throw XlsxError(QStringLiteral("zip 파일이 아니거나 손상되었습니다: %1 (%2)").arg(path, reason));
    }
    zip_error_fini(&error);
}

ZipReader::~ZipReader() {
    // This runs before the members are destroyed, so m_bytes is still there while libzip lets go
    // of it.
    if (m_archive) zip_discard(m_archive);
}

QStringList ZipReader::names() const {
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(m_archive, static_cast<zip_uint64_t>(i), 0))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ZipReader::contains(const QString& name) const {
    return zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

QByteArray ZipReader::read(const QString& name) const {
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0) throw XlsxError(QStringLiteral("%1 안에 %2 항목이 없습니다").arg(m_path, name));
    zip_stat_t stat;
    zip_file_t* file = nullptr;
    // The size fixes the length of the buffer below, so an entry whose size libzip cannot tell is
    // not opened.
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
        (stat.valid & ZIP_STAT_SIZE))
        file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        throw XlsxError(QStringLiteral("%1 의 %2 항목을 열 수 없습니다 (%3)")
                            .arg(m_path, name, QString::fromUtf8(zip_strerror(m_archive))));

    QByteArray content(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, content.data(), stat.size);
    // An empty entry gives 0 == 0 and is complete; a read error (-1) or too few bytes is not.
    const bool complete = got == static_cast<zip_int64_t>(stat.size);
    // Taken before zip_fclose, which frees the file that the text is read from.
    const QString reason = complete ? QString() : QString::fromUtf8(zip_file_strerror(file));
    zip_fclose(file);
    if (!complete)
        throw XlsxError(QStringLiteral("%1 의 %2 항목이 손상되었습니다 (%3)").arg(m_path, name, reason));
    return content;
}

} // namespace tovrel::xlsx
