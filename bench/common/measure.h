#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace tovrel::bench {

// Min and median of a set of runs.
struct Figures {
    double min = 0;
    double median = 0;
};

Figures figuresOf(std::vector<double> samples);

// Wall-clock milliseconds of one call.
double millisecondsOf(const std::function<void()>& job);

// Each job of `jobs` run `runs` times after one warm-up each, in turn (A B C A B C ...), so
// that a drift in the machine's speed touches every job alike. Milliseconds per job.
std::vector<Figures> timeInTurn(int runs, const std::vector<std::function<void()>>& jobs);

// One figure in the line format bench/run reads:
//   BENCH <benchmark> <variant> min=<x> median=<y> unit=<unit>
void report(const QString& benchmark, const QString& variant, const Figures& figures,
            const QString& unit = QStringLiteral("ms"));
// One sample of a job that runs once per process (its memory is the process's peak):
//   SAMPLE <benchmark> <variant> value=<x> unit=<unit>
// bench/run runs the process several times and takes min and median of the samples.
void sample(const QString& benchmark, const QString& variant, double value, const QString& unit);
// A breakdown or context line, not a figure of the table: "NOTE <text>".
void note(const QString& text);

// Resident memory of this process, MiB: now (VmRSS) and the peak so far (VmHWM).
double residentMiB();
double peakResidentMiB();

// An error "what: why" (texts joined through QString: GCC 12 warns falsely on std::string
// concatenation at -O3).
std::runtime_error failure(const QString& what, const QString& why = {});

// Every job checks that it did its work (the rows it read, the bytes it wrote), so that a
// job failing quietly is never timed as a fast one: throws "what: got X, wanted Y".
void expectCount(const QString& what, long long got, long long wanted);
void expectAtLeast(const QString& what, long long got, long long least);

// "--name VALUE" from the command line, or `fallback`.
QString option(const QStringList& args, const QString& name, const QString& fallback = {});
int runsOption(const QStringList& args);

// The main() of a benchmark program: runs `run` on the command line's arguments; a failure
// is printed as "<program>: <what>" with exit status 1.
int benchMain(int argc, char* argv[], const char* program,
              const std::function<void(const QStringList&)>& run);

} // namespace tovrel::bench
