#pragma once

#include "printpipe/materials.h"
#include "printpipe/print_record.h"

#include <QString>
#include <vector>

namespace tovrel::printpipe {

// One change of a local table that a line brings.
enum class LocalStep {
    AddToShab,      // the batch's amounts to sdbf\Shab
    AddToHab,       // to its TYPE and S.NO record of sdbf\hab
    AddToDayhab,    // to the day sums of sdbf\dayhab
    ResetDayhab,    // the day total's reset of the day sums
    EmptyHab,       // and the removal of every hab record
    AppendDayRecord // an empty record of the day's local batch table (a blank line)
};

// A record for one of the two record tables.
struct TableRecord {
    QString table;
    RecordValues values;
    bool operator==(const TableRecord&) const = default;
};

// What one local step leaves in its table, written ahead before the first table is committed,
// so that after a crash the step is applied again and gives the same table however often it
// is applied: a record set to these values, every record removed, or at least this many
// records (the blank ones a blank line appends).
struct TableImage {
    enum class Kind { SetRecord, Empty, AtLeast };
    QString table; // the totals table's name, or the path of the day's batch table
    Kind kind = Kind::SetRecord;
    int recno = 0;       // SetRecord: the record; AtLeast: the count
    RecordValues values; // SetRecord: every field of the record
    bool operator==(const TableImage&) const = default;
};

// Everything a line leaves to be stored once it has been printed: its records and the
// changes of the local tables, with the values already drawn, so that storing it later
// stores exactly what was printed. The pipeline stores a line's work all or none; only a
// failing write of a local table after the records were stored leaves the steps from that
// table on (the records are then dropped from the work: they are stored).
struct LineWork {
    std::vector<TableRecord> records;
    std::vector<LocalStep> steps;
    // What the Add steps add: the batch's TYPE, S.NO, m³ and synthesized amounts.
    QString type;
    double sno = 0;
    double m3 = 0;
    MaterialAmounts amounts;
    // The server may hold the records already: it lost its connection while committing
    // them, or the run ended while they were being stored from the spool. Each is looked
    // for by its values before it is inserted again.
    bool mayBeStored = false;
    // When set, one per record: how many rows with its values its table held before the
    // try, so that a record equal to an earlier one (the same line printed twice) still
    // counts as stored only when there is one more. Without them a row found is enough.
    std::vector<qint64> countsBefore;
    // The line's mark, committed with its records: a mark in the database means the records
    // are there. Empty for work that an earlier form of the spool left.
    QString mark;
    // Set once the local tables were opened and edited for the store: what each will hold.
    // While they are set the records may be in the database (its mark tells) and the tables
    // part-way; a later try applies them again rather than adding anew.
    std::vector<TableImage> images;

    bool isEmpty() const { return records.empty() && steps.empty(); }
    bool operator==(const LineWork&) const = default;
};

} // namespace tovrel::printpipe
