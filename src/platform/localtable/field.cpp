/*
 * Places fields one after another in a record and finds them by name or number.
 */
#include "platform/localtable/field.h"

#include "platform/localtable/table_error.h"

#include <algorithm>

namespace tovrel::localtable {

Layout::Layout(std::vector<Field> fields, int recordLength) : m_fields(std::move(fields)) {
    // Byte 0 is the deletion flag: widths 8 and 10 give offsets 1 and 9 and a length of 19.
    int offset = 1;
    m_offsets.reserve(m_fields.size());
    for (const Field& field : m_fields) {
        m_offsets.push_back(offset);
        offset += field.width;
    }
    // A longer given length stays as padding after the last field; a shorter one is raised to the
    // sum.
    m_recordLength = std::max(offset, recordLength);
}

// Ignores case; the first of several equal names wins, and -1 means none.
int Layout::indexOf(QStringView name) const {
    for (int i = 0; i < count(); ++i)
        if (name.compare(m_fields[static_cast<size_t>(i)].name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Layout::require(QStringView name) const {
    const int index = indexOf(name);
    if (index < 0)
        throw TableError(TableErrorKind::NoSuchField, QStringLiteral("필드가 없습니다: %1").arg(name));
    return index;
}

void Layout::check(int index) const {
    if (index < 0 || index >= count())
        throw TableError(TableErrorKind::NoSuchField, QStringLiteral("필드 번호가 없습니다: %1").arg(index));
}

} // namespace tovrel::localtable
