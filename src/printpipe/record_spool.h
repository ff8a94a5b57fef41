#pragma once

#include "printpipe/print_record.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace tovrel::printpipe {

// What the pipeline could not store while the database did not answer, kept in a file of
// the working folder so that it survives a restart, and stored again later:
//   a record: a finished print record for its table (already printed and totalled, so it
//             must be stored as it is, never drawn anew);
//   a line:   a received line that could not even be dispatched (the settings could not be
//             read), to be dispatched whole when the database is back.
class RecordSpool {
public:
    struct Entry {
        QByteArray line; // the received line the entry belongs to
        QString table;   // empty for a line entry
        RecordValues record;

        bool isLine() const { return table.isEmpty(); }
        bool operator==(const Entry&) const = default;
    };

    // Takes in what an earlier run left in the file.
    explicit RecordSpool(QString path);

    void addRecord(const QByteArray& line, const QString& table, const RecordValues& record);
    void addLine(const QByteArray& line);

    const std::vector<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    // The received lines with something waiting, each counted once.
    int waitingLines() const;

    // Hands the entries, oldest first, to `store` and drops each it stored (returned true);
    // stops at the first it could not, since the database is then still away. Entries added
    // while this runs are kept for the next time. Returns whether the spool is now empty.
    bool retry(const std::function<bool(const Entry&)>& store);

    QString path() const { return m_path; }

private:
    void save() const;

    QString m_path;
    std::vector<Entry> m_entries;
};

} // namespace tovrel::printpipe
