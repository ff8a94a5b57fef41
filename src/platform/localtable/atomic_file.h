#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tovrel::localtable {

// How much a replaced file must survive. Durable: the new file and the rename are on disk
// when the call returns, so a power cut leaves the old file or the new one. Scratch: for
// tables rebuilt from the database at every use (the QC work tables); the swap is still
// atomic for readers, but a power cut may leave the file empty or cut short.
enum class Durability { Durable, Scratch };

// Puts a whole new file in place of `path` so that a crash never leaves a half-written one:
// `write` fills a temporary file in the same folder (given by its path), which is flushed to
// disk (when Durable) and then renamed over `path`. Readers see the old file or the new one,
// never a mix. The new file keeps the permissions of the one it replaces. Throws TableError
// (FileError) when the temporary file cannot be made or renamed; an exception from `write`
// leaves `path` untouched and removes the temporary file.
void replaceFileAtomically(const QString& path, const std::function<void(const QString& tempPath)>& write,
                           Durability durability = Durability::Durable);

// The whole new content of a file that the program replaces (a spool, a settings file),
// put in place only once it is on disk whole: every write and the flush are checked, the
// size on disk is compared with `bytes`, the file is synced and then renamed over `path`.
// On any failure (a full disk, a file size limit, no permission) the old file stays as it
// was, the temporary file is removed, and the reason is returned; empty when written.
// Scratch skips the syncs, for a file that only shows what a program does (a state file).
[[nodiscard]] QString writeWholeFile(const QString& path, const QByteArray& bytes,
                                     Durability durability = Durability::Durable);

// Removes what replaceFileAtomically leaves behind when the program is killed between making
// its temporary file and renaming it: hidden files ".name.dbf.XXXXXX" in `folder` (not below
// it) that no live writer holds and that have not changed for a while. Nothing else is
// touched. Returns how many were removed; a file that cannot be removed is left.
int removeStaleTemporaries(const QString& folder);
// The same for the temporaries of one file that the program replaces whole (a spool, a state
// file): ".name.XXXXXX" beside `path`.
int removeStaleTemporariesOf(const QString& path);

} // namespace tovrel::localtable
