#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>

namespace tovrel::localtable {

// Who may use a table while an opening holds it.
//
// Every table file "x.dbf" has a lock file "x.dbf.lck" beside it, made at the first opening
// and never removed (removing it would let two openings lock two different files). Locks
// are Linux open-file-description locks (fcntl F_OFD_SETLK) on single bytes of it: they
// belong to one opening, not to the whole process, so two openings in one run exclude each
// other exactly as two stations do, and closing one opening never drops another's lock.
// The operating system drops them when a process dies, so a crash leaves no stale lock.
// (On Windows the same scheme maps onto LockFileEx byte ranges.)
//
//   byte 16  the opening: read-locked by every shared opening, write-locked by an exclusive
//            one, held until the opening closes;
//   byte 17  access to the table file: read-locked while a file is read, write-locked while
//            it is written, held for that moment only;
//   bytes 0-7 a count of the writes our openings have made, so that another opening can
//            tell that the file changed even within one tick of the file clock.
//
// Programs that do not take these locks (other DBF tools) are not kept out.

enum class OpenMode { Shared, Exclusive };

// A lock is tried this many times, waiting between tries, before the opening fails.
struct LockRetry {
    int attempts = 1000;
    std::chrono::milliseconds wait{2};

    // What an opening that names no retry of its own uses: the values above unless the
    // run sets others (a test that holds tables on purpose need not wait two seconds for
    // each refusal). Set it before any table opens; it is read without a lock.
    static LockRetry standard();
    static void setStandard(LockRetry retry);
};

class TableLock {
public:
    // Takes the opening lock; throws TableError (Locked) when another opening keeps it
    // through all the retries, FileError when the lock file cannot be made.
    TableLock(const QString& tablePath, OpenMode mode, LockRetry retry);
    ~TableLock();
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    OpenMode mode() const { return m_mode; }
    // The opening's lock let go while the lock file stays open (a table kept between two
    // uses), and taken again as the constructor takes it (throws as it does).
    void releaseOpening();
    void retakeOpening();

    // Access to the table file for the life of the returned object.
    class Access {
    public:
        Access(Access&& other) noexcept : m_lock(other.m_lock) { other.m_lock = nullptr; }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;
        Access& operator=(Access&&) = delete;
        ~Access();

    private:
        friend class TableLock;
        explicit Access(const TableLock* lock) : m_lock(lock) {}
        const TableLock* m_lock;
    };
    [[nodiscard]] Access forReading() const;
    [[nodiscard]] Access forWriting() const;

    // The write count; read it under access, bump it under write access after each write
    // (from the count read under the same access, when it is known). Both give the new count.
    quint64 changeCount() const;
    quint64 countChange() const { return countChangeFrom(changeCount()); }
    quint64 countChangeFrom(quint64 changes) const;

private:
    void acquire(short type, qint64 byte) const;
    void release(qint64 byte) const;

    QString m_path;
    OpenMode m_mode;
    LockRetry m_retry;
    int m_fd = -1;
};

} // namespace tovrel::localtable
