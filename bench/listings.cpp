// The production listings and the totals by mix, against plain C:
//   sil, sup   a day of --batches (2,000) batches in trucks of three, written with the
//              day-total tables of a working folder; the baseline formats the same lines
//              with snprintf into a file
//   totals     by mix over 365 days of unit 1's capture files (400–460 batches a day) as
//              the simulator writes them; the floor reads the same files with stdio and
//              writes the same TOTAL.TXT, typeTOT.DBF, typeTOT1.DBF and RETOT.TXT in C
//   bench_listings [--batches N] [--days N] [--runs N] [--totals-only]
#include "common/c_baselines.h"
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
#include "listings/listing_report.h"
#include "listings/totals_job.h"
#include "platform/core/random.h"
#include "platform/localtable/table.h"
#include "printpipe/day_capture.h"
#include "printpipe/totals_tables.h"
#include "sim/demo_plant.h"
#include "sim/panel_capture.h"
#include "sim/production.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>

using namespace tovrel;
using namespace tovrel::bench;

namespace {

using listings::DayBatchRecord;

// The simulated production of one day of unit 1, `count` batches.
std::vector<sim::SimBatch> dayOf(int count) {
    std::vector<sim::SimBatch> batches;
    for (QDate day = kDataSetToday; static_cast<int>(batches.size()) < count; day = day.addDays(-1)) {
        const auto more = sim::simulateDay(1, day, false, {}, 1);
        batches.insert(batches.end(), more.begin(), more.end());
    }
    batches.resize(static_cast<size_t>(count));
    return batches;
}

DayBatchRecord recordOf(const sim::SimBatch& b, int index, bool actual) {
    const sim::Quantities& q = actual ? b.weighed : b.set;
    DayBatchRecord r;
    r.time = QStringLiteral("%1:%2")
                 .arg(7 + index / 200, 2, 10, QChar(u'0'))
                 .arg(index / 4 % 60, 2, 10, QChar(u'0'));
    r.bno = QString::number(index + 1), r.cno = QString::number(b.truck), r.type = b.mix->typeText();
    r.sno = b.mix->code, r.m3 = b.m3, r.g3 = actual ? 1 : 2, r.g5 = actual && index % 3 == 0 ? 1 : 0;
    const sim::TimeBand& band = *b.band;
    r.smg1 = band.smg1, r.smg2 = band.smg2, r.sms1 = band.sms1, r.sms2 = band.sms2;
    r.g1s1 = band.ejg1s1, r.g2s2 = band.ejg2s2, r.s1g1 = band.ejs1g1, r.s2g2 = band.ejs2g2;
    r.g1 = q[sim::G1], r.g2 = q[sim::G2], r.s1 = q[sim::S1], r.s2 = q[sim::S2];
    r.c1 = q[sim::C1], r.c2 = q[sim::C2], r.c3 = q[sim::C3], r.w1 = q[sim::W1], r.w2 = q[sim::W2];
    r.ad1 = q[sim::AD1], r.ad2 = q[sim::AD2];
    return r;
}

c_batch cBatchOf(const DayBatchRecord& r) {
    c_batch c{};
    std::strncpy(c.time, r.time.toLatin1().constData(), sizeof c.time - 1);
    std::strncpy(c.cno, r.cno.toLatin1().constData(), sizeof c.cno - 1);
    std::strncpy(c.type, r.type.toLatin1().constData(), sizeof c.type - 1);
    c.bno = r.bno.toInt(), c.sno = static_cast<int>(r.sno), c.first_of_truck = r.g5 == 1;
    c.m3 = r.m3, c.g1 = r.g1, c.g2 = r.g2, c.s1 = r.s1, c.s2 = r.s2, c.c1 = r.c1, c.c2 = r.c2, c.c3 = r.c3;
    c.w1 = r.w1, c.w2 = r.w2, c.ad1 = r.ad1, c.ad2 = r.ad2;
    c.mg1 = r.smg1, c.mg2 = r.smg2, c.ms1 = r.sms1, c.ms2 = r.sms2, c.tg1 = r.g1s1, c.tg2 = r.g2s2;
    c.rs1 = r.s1g1, c.rs2 = r.s2g2;
    return c;
}

listings::ListingInputs inputsOf() {
    listings::ListingInputs in;
    in.date = kDataSetToday;
    in.rand.tolerances = {.g1 = 2,
                          .g2 = 2,
                          .s1 = 2,
                          .s2 = 2,
                          .c1 = 1,
                          .c2 = 1,
                          .c3 = 1,
                          .w1 = 1,
                          .w2 = 1,
                          .ad1 = 3,
                          .ad2 = 3,
                          .kan = 60};
    in.rand.increments = {.eg1 = 5,
                          .eg2 = 5,
                          .es1 = 5,
                          .es2 = 5,
                          .ec1 = 1,
                          .ec2 = 1,
                          .ec3 = 1,
                          .ew1 = 0.5,
                          .ew2 = 0.5,
                          .ead1 = 0.02,
                          .ead2 = 0.02};
    in.pp.wqc = QStringLiteral("QC");
    in.pp.w1w2 = QStringLiteral("W1");
    for (const sim::TimeBand& b : sim::timeBands(1)) {
        TimeBandRow band;
        band.time = b.time, band.smg1 = b.smg1, band.smg2 = b.smg2, band.sms1 = b.sms1, band.sms2 = b.sms2;
        band.ejg1s1 = b.ejg1s1, band.ejg2s2 = b.ejg2s2, band.ejs1g1 = b.ejs1g1, band.ejs2g2 = b.ejs2g2;
        in.bands.push_back(band);
    }
    for (const sim::MixDesign& m : sim::mixDesigns()) {
        if (m.msx != sim::kCurrentMixSet) continue;
        const sim::Quantities& q = m.perM3;
        in.mixFile.push_back({double(m.code), q[sim::G1], q[sim::G2], q[sim::S1], q[sim::S2], q[sim::C1],
                              q[sim::C2], q[sim::C3], q[sim::W1], q[sim::W2], q[sim::AD1], q[sim::AD2], 0,
                              0});
    }
    return in;
}

void listingBenchmarks(int batchCount, int runs) {
    QTemporaryDir dir;
    const WorkFolder work(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("sdbf"));
    localtable::writeTable(work.path(QStringLiteral("sdbf/MONHAB.DBF")),
                           localtable::TableData(listings::monhabFields()));
    printpipe::resetDayTotals(work);

    const std::vector<sim::SimBatch> day = dayOf(batchCount);
    std::vector<DayBatchRecord> silRecords, supRecords;
    std::vector<c_batch> cBatches;
    for (size_t i = 0; i < day.size(); ++i) {
        silRecords.push_back(recordOf(day[i], static_cast<int>(i), true));
        silRecords.push_back(recordOf(day[i], static_cast<int>(i), false));
        supRecords.push_back(silRecords[silRecords.size() - 2]);
        cBatches.push_back(cBatchOf(supRecords.back()));
    }
    const listings::ListingInputs inputs = inputsOf();
    QuietDialogs dialogs;
    SeededRandom random(1);
    const auto listing = [&](listings::ListingKind kind, const std::vector<DayBatchRecord>& records) {
        return [&, kind] {
            if (!listings::writeListing(kind, records, inputs, work, random, dialogs))
                throw failure(QStringLiteral("the listing failed"));
        };
    };
    const QByteArray baselinePath = QDir(dir.path()).filePath(QStringLiteral("baseline.txt")).toLocal8Bit();
    const auto baseline = [&] {
        if (c_write_listing(cBatches.data(), cBatches.size(), 60, baselinePath.constData()) <= 0)
            throw failure(QStringLiteral("the baseline listing failed"));
    };
    const std::vector<Figures> f =
        timeInTurn(runs, {listing(listings::ListingKind::Sil, silRecords),
                          listing(listings::ListingKind::Sup, supRecords), baseline});
    report(QStringLiteral("listing_sil"), QStringLiteral("product"), f[0]);
    report(QStringLiteral("listing_sil"), QStringLiteral("baseline:c_snprintf"), f[2]);
    report(QStringLiteral("listing_sup"), QStringLiteral("product"), f[1]);
    report(QStringLiteral("listing_sup"), QStringLiteral("baseline:c_snprintf"), f[2]);
    note(QStringLiteral("listings of %1 batches").arg(batchCount));
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw failure(QStringLiteral("cannot read"), path);
    return file.readAll();
}

qsizetype dbfHeaderLength(const QByteArray& table) {
    return static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
}

void totalsBenchmark(int days, int runs) {
    QTemporaryDir dir;
    listings::createTotalsWorkTables(dir.path());
    std::vector<QByteArray> paths;
    const QDate to = kDataSetToday.addDays(-1), from = to.addDays(1 - days);
    qint64 lines = 0;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        const QString path = QDir(dir.path()).filePath(printpipe::dayCaptureFileName(day));
        const auto batches = sim::simulateDay(1, day, false, {400, 460}, 1);
        lines += static_cast<qint64>(batches.size());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sim::dayCaptureText(day, batches)) < 0)
            throw failure(QStringLiteral("cannot write"), path);
        paths.push_back(path.toLocal8Bit());
    }
    std::vector<const char*> cPaths;
    for (const QByteArray& p : paths)
        cPaths.push_back(p.constData());
    QuietDialogs dialogs;
    double productM3 = 0, baselineM3 = 0;
    QTemporaryDir floorDir;
    const QByteArray floorFolder = floorDir.path().toLocal8Bit();
    const std::vector<Figures> f = timeInTurn(
        runs, {[&] {
                   const auto result = listings::runTotalsJob({listings::TotalsOption::ByMix, from, to, {}},
                                                              dir.path(), kDataSetToday, dialogs);
                   if (!result) throw failure(QStringLiteral("the totals job failed"));
                   productM3 = result->m3;
               },
               [&] {
                   baselineM3 = c_totals_job(cPaths.data(), cPaths.size(), floorFolder.constData());
                   if (baselineM3 < 0) throw failure(QStringLiteral("the C totals job failed"));
               }});
    if (std::abs(productM3 - baselineM3) > 0.01)
        throw failure(QStringLiteral("the totals differ: %1 against %2").arg(productM3).arg(baselineM3));
    // Both wrote the same files: the same lines kept, the same records (the tables' headers
    // are not compared: they hold the day of the change and the code page mark).
    for (const QString& name : {listings::kTotalText, listings::kBatchTotalTable}) {
        const QByteArray product = fileBytes(QDir(dir.path()).filePath(name));
        const QByteArray floor = fileBytes(QDir(floorDir.path()).filePath(name));
        expectAtLeast(QStringLiteral("the product's %1: bytes").arg(name), product.size(), lines * 100);
        expectCount(QStringLiteral("the floor's %1: bytes").arg(name), floor.size(), product.size());
        const qsizetype records = name == listings::kTotalText ? 0 : dbfHeaderLength(product);
        if (product.sliced(records) != floor.sliced(records)) {
            qsizetype at = records;
            while (product[at] == floor[at])
                ++at;
            throw failure(QStringLiteral("the floor's %1 differs from the product's at %2: %3 | %4")
                              .arg(name)
                              .arg(at)
                              .arg(QString::fromLatin1(product.mid(at - 40, 80)),
                                   QString::fromLatin1(floor.mid(at - 40, 80))));
        }
    }
    report(QStringLiteral("totals_by_mix"), QStringLiteral("product"), f[0]);
    report(QStringLiteral("totals_by_mix"), QStringLiteral("baseline:c_same_files"), f[1]);
    note(QStringLiteral("totals by mix: %1 days, %2 batch lines, %3 m3")
             .arg(days)
             .arg(lines)
             .arg(productM3, 0, 'f', 2));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    return benchMain(argc, argv, "bench_listings", [](const QStringList& args) {
        const int runs = runsOption(args);
        if (!args.contains(QStringLiteral("--totals-only")))
            listingBenchmarks(option(args, QStringLiteral("--batches"), QStringLiteral("2000")).toInt(),
                              runs);
        totalsBenchmark(option(args, QStringLiteral("--days"), QStringLiteral("365")).toInt(), runs);
    });
}
