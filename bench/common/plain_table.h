#pragma once

#include "common/plain_rows.h"
#include "platform/localtable/field.h"

#include <string>
#include <string_view>
#include <vector>

namespace tovrel::bench {

// A table file built the plain way, for the floors: the records in one buffer, each field
// copied or printed with snprintf, the file written with one write() into a new file that
// is renamed over the old one (not flushed: the work tables are scratch).
class PlainTable {
public:
    explicit PlainTable(const std::vector<localtable::Field>& fields);

    void clear() { m_records.clear(); }
    // A record at the end, blank or a copy of `model` (fields the same in every record);
    // the fields are then set one by one.
    void addRecord() { m_records.append(static_cast<std::size_t>(m_width), ' '); }
    void addRecord(std::string_view model) { m_records.append(model); }
    // The bytes of a record, for a model.
    std::string lastRecord() const {
        return m_records.substr(m_records.size() - static_cast<std::size_t>(m_width));
    }
    void setText(int field, std::string_view text);
    // Rounded by scaling to the field's decimals and written as digits, or '*' when too wide.
    void setNumber(int field, double value);
    // A date given as "yyyy-MM-dd…" text.
    void setIsoDate(int field, std::string_view text);
    // A plain row's column into `field`: null stays blank, a text field takes the text.
    void setCell(int field, const PlainRow& row, const PlainLayout& layout, std::size_t column);
    // A value (null, text, whole number, number; a date as ISO text) into `field`.
    void setValue(int field, const PlainParameter& value);
    // A blank record at the end with `values` in its fields, in order.
    void addValues(const std::vector<PlainParameter>& values);

    std::size_t records() const { return m_records.size() / static_cast<std::size_t>(m_width); }
    void write(const std::string& path) const;
    // The table made anew of one record per entry of `records` and written to `path`.
    void writeRecords(const std::vector<std::vector<PlainParameter>>& records, const std::string& path);

    // The file in pieces, for tables too large to hold: the header for `count` records,
    // then the records made since the last clear().
    std::string header(std::size_t count) const;
    const std::string& recordBytes() const { return m_records; }

private:
    char* at(int field) {
        return m_records.data() + m_records.size() - static_cast<std::size_t>(m_width) +
               m_offsets[static_cast<std::size_t>(field)];
    }

    std::vector<localtable::Field> m_fields;
    std::vector<int> m_offsets;
    int m_width = 1;
    std::string m_header;
    std::string m_records;
};

// `temp` takes the place of `path`: swapped with the old file when there is one (renaming
// over an old file makes ext4 write the new one out at once), the old one then removed.
void swapInPlain(const std::string& temp, const std::string& path);

// A floor's table file against the product's: the same size and the same bytes after the
// header (whose date is the day it was written). Throws, showing where they part, otherwise.
void expectSameRecords(const QString& product, const std::string& floor);

} // namespace tovrel::bench
