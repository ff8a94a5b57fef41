#pragma once

#include <exception>
#include <functional>
#include <string>

#include <zip.h>

namespace tovrel::xlsx {

// A libzip source whose bytes are made while libzip reads them, so that a large entry is
// never held whole. libzip reads it during zip_close: the object must outlive that call.
//
// The size must be known in advance: without it libzip marks the entry as Zip64, which
// some spreadsheet programs refuse for a workbook that does not need it.
class ZipStreamSource {
public:
    // Appends the next piece to the string; false when there is no more.
    using Producer = std::function<bool(std::string&)>;
    ZipStreamSource(Producer producer, zip_uint64_t size) : m_producer(std::move(producer)), m_size(size) {}
    ZipStreamSource(const ZipStreamSource&) = delete;
    ZipStreamSource& operator=(const ZipStreamSource&) = delete;

    // A source for zip_file_add/zip_file_replace (which take it over); null on failure.
    zip_source_t* create(zip_t* archive);
    // An exception the producer threw while libzip was reading: rethrown here, since it
    // cannot pass through libzip.
    void rethrowFailure() const;

private:
    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
    zip_int64_t read(void* data, zip_uint64_t length);

    Producer m_producer;
    zip_uint64_t m_size;
    zip_uint64_t m_produced = 0;
    std::string m_piece;
    std::size_t m_position = 0;
    bool m_opened = false;
    bool m_finished = false;
    std::exception_ptr m_failure;
    zip_error_t m_error{};
};

} // namespace tovrel::xlsx
