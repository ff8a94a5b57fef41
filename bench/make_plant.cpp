// Makes the benchmarks' working folders with the plant simulator:
//   bench_make_plant --large DIR   five years of a large two-unit plant with the written copy
//   bench_make_plant --demo DIR    the ordinary demo folder (30 days), for the start-up
//   bench_make_plant --large DIR --days N   the same plant, only the last N days (the scaling sets)
#include "common/measure.h"
#include "common/plant_days.h"
#include "sim/demo_folder.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

using namespace tovrel;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString large = bench::option(args, QStringLiteral("--large"));
    const QString demo = bench::option(args, QStringLiteral("--demo"));
    if (large.isEmpty() == demo.isEmpty()) {
        std::fprintf(stderr, "usage: bench_make_plant --large DIR | --demo DIR\n");
        return 2;
    }
    try {
        sim::DemoOptions options;
        if (!large.isEmpty()) {
            options = sim::largePlantOptions(large, bench::kDataSetToday);
            const int days = bench::option(args, QStringLiteral("--days"), QStringLiteral("0")).toInt();
            if (days > 0) options.days = days;
        } else {
            options.workdir = demo;
            options.today = bench::kDataSetToday;
        }
        const double ms = bench::millisecondsOf([&] { sim::makeDemoFolder(options); });
        std::printf("%s: %d days made in %.1f s\n", qPrintable(options.workdir), options.days, ms / 1000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_make_plant: %s\n", error.what());
        return 1;
    }
    return 0;
}
