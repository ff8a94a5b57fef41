#pragma once

namespace tovrel::qc {

// The row that is current after a query, numbered from 1: the row that was current before
// (`remembered`) while the new rows reach it, the last one included; otherwise the first.
inline int restoredCurrentRow(int rowCount, int remembered) {
    return remembered >= 1 && remembered <= rowCount ? remembered : 1;
}

} // namespace tovrel::qc
