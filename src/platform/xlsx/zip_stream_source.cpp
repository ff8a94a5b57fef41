/*
 * Feeds libzip one entry from a producer function, piece by piece. create registers the callback
 * with this object as its state; libzip then sends commands, and its reads are served from the
 * current piece, with the producer called again once that is used up. A producer's exception is
 * stored, reported to libzip as a failed read, and thrown again when rethrowFailure is called.
 */
#include "platform/xlsx/zip_stream_source.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace tovrel::xlsx {

zip_source_t* ZipStreamSource::create(zip_t* archive) {
    zip_error_init(&m_error);
    return zip_source_function(archive, &ZipStreamSource::callback, this);
}

void ZipStreamSource::rethrowFailure() const {
    if (m_failure) std::rethrow_exception(m_failure);
}

zip_int64_t ZipStreamSource::read(void* data, zip_uint64_t length) {
    // The loop passes over empty pieces: returning 0 bytes while more is to come would tell libzip
    // that the entry has ended.
    while (m_position == m_piece.size() && !m_finished) {
        m_piece.clear();
        m_position = 0;
        // Bytes appended by the call that returns false still count and are handed out.
        m_finished = !m_producer(m_piece);
        m_produced += m_piece.size();
        // With 10 bytes announced, pieces of 6 and 6 fail at 12, and one piece of 6 followed by
        // the end fails at 6.
        if (m_produced > m_size || (m_finished && m_produced != m_size))
            throw std::logic_error("a zip entry came out at another size than announced");
    }
    // A piece longer than the request stays in m_piece, and the next read goes on from m_position.
    const std::size_t count = std::min<std::size_t>(m_piece.size() - m_position, length);
    std::memcpy(data, m_piece.data() + m_position, count);
    m_position += count;
    return static_cast<zip_int64_t>(count);
}

zip_int64_t ZipStreamSource::callback(void* state, void* data, zip_uint64_t length,
                                      zip_source_cmd_t command) {
    auto* self = static_cast<ZipStreamSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        // The pieces can be made once only.
        if (self->m_opened) {
            zip_error_set(&self->m_error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        self->m_opened = true;
        return 0;
    case ZIP_SOURCE_READ:
        try {
            return self->read(data, length);
        } catch (...) {
            self->m_failure = std::current_exception();
            zip_error_set(&self->m_error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &self->m_error);
        if (!stat) return -1;
        zip_stat_init(stat);
        stat->mtime = std::time(nullptr);
        stat->size = self->m_size;
        stat->valid |= ZIP_STAT_MTIME | ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->m_error, data, length);
    case ZIP_SOURCE_FREE:
        // Ends only the error state; the object itself belongs to whoever made it.
        zip_error_fini(&self->m_error);
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seek and tell are not offered, so libzip can read the bytes only forwards. The -1 ends
        // the argument list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&self->m_error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace tovrel::xlsx
