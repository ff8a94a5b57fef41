#pragma once

#include <QString>
#include <QStringList>

namespace tovrel::test {

// What a run of the tovrel program gave: its exit code (-1 when it crashed or timed out)
// and its two outputs.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
    QStringList lines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Runs the built tovrel on `workdir` with `arguments`, console dialogs and no display, and
// waits up to a minute for it to end.
Run runTovrel(const QString& workdir, const QStringList& arguments);

} // namespace tovrel::test
