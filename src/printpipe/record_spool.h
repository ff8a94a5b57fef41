#pragma once

#include "platform/localtable/append_file.h"
#include "printpipe/line_work.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tovrel::printpipe {

// What the pipeline could not store yet, oldest first, kept in a file of the working folder
// so that it survives a restart. Each entry is one received line:
//   a line waiting whole: it could not be dispatched (its settings or the day sums could
//                         not be read), or lines before it wait; it is dispatched later;
//   a line's work:        the line was printed, its records and local table changes are
//                         stored later exactly as drawn, never drawn anew.
// Every change is written to the file at once. The file is a log, one record a line of text:
// an entry put, an entry amended (its whole new state), entries done, or an entry with the
// entries done before it riding along. Each record is appended with one write and synced;
// a change that cannot be appended (a full disk) is cut back, the entries stay in memory and
// saveError() says why until a later write succeeds. The first write of a spool, and one
// when the file has grown past a bound, rewrites the file whole with the live entries only
// (which also cuts a last line a crash tore, and takes an earlier form of the file over).
// Table images as the journal writes them, and back; nullopt when the text holds none of ours.
QString tableImagesText(const std::vector<TableImage>& images);
std::optional<std::vector<TableImage>> tableImagesOf(const QString& text);

class RecordSpool {
public:
    struct Entry {
        QByteArray line;              // the received line, its line feed included
        std::optional<LineWork> work; // empty while the line waits whole
        QString id;                   // the mark its records are stored with
        QDateTime received;           // when the line came in: its records' date
        // The paper of the line went out (printer and day capture). Until then the texts are
        // kept to be sent again after a crash; the capture is written at captureAt, so that
        // a text sent twice stands once in the file.
        bool printed = true;
        QByteArray printText;
        QByteArray captureText;
        QDate captureDay;
        qint64 captureAt = -1;
        // How often the database refused its records for good, and the last refusal.
        int refusals = 0;
        QString refusal;
        bool waitsWhole() const { return !work; }
        bool operator==(const Entry&) const = default;
    };

    // Takes in what an earlier run left in the file. A last line that a crash tore (no line
    // end, or not a record) is left out: it was never synced, so nothing was done with it.
    // A file that cannot be read as a spool is moved aside under a name with `now` in it
    // (kept for a look) and a new spool begun; setAside() then names where it went. Reading
    // writes nothing: a spool can be listed while the pipeline appends to it.
    // The file is rewritten with only its live entries once it grows past `rewriteAt` bytes.
    static constexpr qint64 kRewriteAt = 4 << 20;
    RecordSpool(QString path, const QDateTime& now, qint64 rewriteAt = kRewriteAt);

    void add(Entry entry);
    // An entry replaced (a line dispatched at last, printed, or work stored in part) or dropped.
    void replace(std::size_t index, Entry entry);
    void drop(std::size_t index);
    // An entry changed in memory only; the file takes it with the next write.
    void amend(std::size_t index, Entry entry);
    // An entry dropped in memory; the file loses it with the next write (or flush()). Only for
    // an entry whose steps are all done: applied once more after a crash, they change nothing.
    void dropLater(std::size_t index);
    // Writes the file when a change waits for it, or whole when this spool has not yet.
    void flush();
    void replaceFirst(Entry entry) { replace(0, std::move(entry)); }
    void dropFirst() { drop(0); }
    // Writes the file again when it is behind; whether it holds every entry now.
    bool trySave();

    const std::vector<Entry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    // The received lines that wait, in one way or the other.
    int waitingLines() const { return static_cast<int>(m_entries.size()); }
    bool holdsWholeLine() const;

    QString path() const { return m_path; }
    const QString& setAside() const { return m_setAside; }
    const QString& saveError() const { return m_saveError; }

private:
    // Each entry's place in the file: its number in the records, and what the file lacks of it.
    struct Slot {
        qint64 number = 0;
        bool inFile = false;  // put by a record on disk
        bool amended = false; // changed since
        QByteArray body;      // the entry as JSON, made when needed
    };

    void load(const QDateTime& now);
    void save();
    void rewrite();
    bool grownPastBound();
    const QByteArray& bodyOf(std::size_t index);
    void erase(std::size_t index);
    static QByteArray textOf(const Entry& entry);

    QString m_path;
    std::vector<Entry> m_entries;
    std::vector<Slot> m_slots;
    std::vector<qint64> m_done; // entries dropped that the file still holds
    qint64 m_nextNumber = 1;
    localtable::AppendFile m_log;
    bool m_rewrite = true; // the next write rewrites the file whole
    qint64 m_rewriteAt;
    QString m_setAside;
    QString m_saveError;
};

} // namespace tovrel::printpipe
