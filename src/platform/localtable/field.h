#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace tovrel::localtable {

// The type letter of a field as the file stores it. The named ones are read and written as
// values; a field of any other letter (memo pointers and the like) is kept byte for byte and
// read as its raw bytes.
enum class FieldType : char {
    Text = 'C',    // code page 949 text, padded with blanks
    Number = 'N',  // decimal text, right-aligned, with a fixed number of decimals
    Float = 'F',   // the same as Number in older files
    Date = 'D',    // yyyymmdd
    Logical = 'L', // T/F (Y/N read too)
};

struct Field {
    QString name;
    FieldType type = FieldType::Text;
    int width = 1;
    int decimals = 0;

    bool operator==(const Field&) const = default;
};

// Field definitions and where each field sits in a record. A record starts with its
// deletion flag (' ' or '*'), then the fields in order, each exactly `width` bytes.
class Layout {
public:
    Layout() = default;
    // A record length beyond the sum of the widths (some tools pad records) is kept.
    explicit Layout(std::vector<Field> fields, int recordLength = 0);

    const std::vector<Field>& fields() const { return m_fields; }
    int count() const { return static_cast<int>(m_fields.size()); }
    const Field& field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    int offset(int index) const { return m_offsets[static_cast<size_t>(index)]; }
    int recordLength() const { return m_recordLength; }

    // Names are matched without regard to case; -1 when there is no such field.
    int indexOf(QStringView name) const;
    // As indexOf, but a missing field throws TableError (NoSuchField).
    int require(QStringView name) const;
    // A field number outside the layout throws TableError (NoSuchField).
    void check(int index) const;

    bool operator==(const Layout& other) const {
        return m_fields == other.m_fields && m_recordLength == other.m_recordLength;
    }

private:
    std::vector<Field> m_fields;
    std::vector<int> m_offsets;
    int m_recordLength = 1;
};

} // namespace tovrel::localtable
