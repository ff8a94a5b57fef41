/*
 * Times benchmark jobs, prints their figures as text lines and checks the work they did. benchMain
 * hands the command line to the program's callback; timeInTurn measures through millisecondsOf and
 * condenses each job's samples through figuresOf, ready for report. A failed check is thrown as an
 * exception, passes through the timing code uncaught and ends in benchMain as a message and exit
 * status 1.
 */
#include "common/measure.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace tovrel::bench {

// Takes its samples by value, since it sorts them. No samples give zeros for both figures.
Figures figuresOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    // An even number of runs takes the mean of the two middle ones: 1, 2, 4, 9 gives 3.
    const double median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return {samples.front(), median};
}

// steady_clock does not jump when the system's time is set, so a duration cannot come out
// negative.
double millisecondsOf(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::vector<Figures> timeInTurn(int runs, const std::vector<std::function<void()>>& jobs) {
    // The warm-up results are dropped, so first-run costs such as cold caches stay out of the
    // samples.
    for (const auto& job : jobs)
        job();
    std::vector<std::vector<double>> samples(jobs.size());
    for (int run = 0; run < runs; ++run)
        for (std::size_t j = 0; j < jobs.size(); ++j)
            samples[j].push_back(millisecondsOf(jobs[j]));
    std::vector<Figures> figures;
    for (auto& set : samples)
        figures.push_back(figuresOf(std::move(set)));
    return figures;
}

void report(const QString& benchmark, const QString& variant, const Figures& figures, const QString& unit) {
    std::printf("BENCH %s %s min=%.3f median=%.3f unit=%s\n", qPrintable(benchmark), qPrintable(variant),
                figures.min, figures.median, qPrintable(unit));
    // Output to a pipe is block-buffered; flushing hands each line over at once, even if the
    // process dies later.
    std::fflush(stdout);
}

void sample(const QString& benchmark, const QString& variant, double value, const QString& unit) {
    std::printf("SAMPLE %s %s value=%.3f unit=%s\n", qPrintable(benchmark), qPrintable(variant), value,
                qPrintable(unit));
    std::fflush(stdout);
}

void note(const QString& text) {
    std::printf("NOTE %s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

namespace {

// Gives 0 when the status cannot be read or has no such line. The kernel counts in kB: 51200 kB
// comes back as 50.
double statusMiB(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QString text = QString::fromLatin1(status.readAll());
    // MultilineOption lets ^ match at the start of each line and not just of the whole text.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() / 1024 : 0;
}

} // namespace

double residentMiB() {
    return statusMiB("VmRSS");
}

// The peak does not fall when memory is freed, so it includes whatever the process did before the
// measured job.
double peakResidentMiB() {
    return statusMiB("VmHWM");
}

// Returns the error without throwing it; the caller writes the throw.
std::runtime_error failure(const QString& what, const QString& why) {
    return std::runtime_error((why.isEmpty() ? what : what + QStringLiteral(": ") + why).toStdString());
}

void expectCount(const QString& what, long long got, long long wanted) {
    if (got != wanted) throw failure(what, QStringLiteral("got %1, wanted %2").arg(got).arg(wanted));
}

void expectAtLeast(const QString& what, long long got, long long least) {
    if (got < least) throw failure(what, QStringLiteral("got %1, wanted at least %2").arg(got).arg(least));
}

// The first occurrence of the name counts. A name standing last, with no value after it, gives the
// fallback.
QString option(const QStringList& args, const QString& name, const QString& fallback) {
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// Text that is no number converts to 0 and is raised to 1, so each job has at least one sample.
int runsOption(const QStringList& args) {
    return std::max(1, option(args, QStringLiteral("--runs"), QStringLiteral("7")).toInt());
}

int benchMain(int argc, char* argv[], const char* program,
              const std::function<void(const QStringList&)>& run) {
    QCoreApplication app(argc, argv);
    try {
        run(app.arguments());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return 1;
    }
    return 0;
}

} // namespace tovrel::bench
