// The production listings and the totals by mix, against plain C:
//   sil, sup   a day of --batches (2,000) batches in trucks of three, written with the
//              day-total tables of a working folder; each against a C floor that writes
//              the same bytes (checked) with snprintf into a new file renamed into place,
//              sup's floor drawing the same amounts from the mix design and the time bands
//   totals     by mix over 365 days of unit 1's capture files (400–460 batches a day) as
//              the simulator writes them; the floor reads the same files with stdio and
//              writes the same TOTAL.TXT, typeTOT.DBF, typeTOT1.DBF and RETOT.TXT in C
//   bench_listings [--batches N] [--days N] [--runs N] [--totals-only]
#include "common/c_baselines.h"
#include "common/c_listings.h"
#include "common/measure.h"
#include "common/plant_days.h"
#include "common/quiet_dialogs.h"
#include "listings/listing_report.h"
#include "listings/totals_job.h"
#include "platform/core/random.h"
#include "platform/localtable/table.h"
#include "printpipe/day_capture.h"
#include "printpipe/totals_tables.h"
#include "shell/time_band.h"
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

// The seed of every synthesized listing's draws, the product's and its floor's.
constexpr std::uint64_t kSupSeed = 1;

// The simulated production of one day of unit 1, `count` batches.
std::vector<sim::SimBatch> dayOf(int count) {
    std::vector<sim::SimBatch> batches;
    // Goes back a day at a time from kDataSetToday until enough batches are there. If the days
    // gave 430 each, 2,000 batches would take five days, 2,150 in all, and the last 150 would be
    // cut off below.
    for (QDate day = kDataSetToday; static_cast<int>(batches.size()) < count; day = day.addDays(-1)) {
        const auto more = sim::simulateDay(1, day, false, {}, 1);
        batches.insert(batches.end(), more.begin(), more.end());
    }
    batches.resize(static_cast<size_t>(count));
    return batches;
}

// Turns a simulated batch into a listing record: the weighed quantities when actual is true, the
// set ones otherwise. index is the batch's place in the day, from 0, and supplies the time and the
// running number.
DayBatchRecord recordOf(const sim::SimBatch& b, int index, bool actual) {
    const sim::Quantities& q = actual ? b.weighed : b.set;
    DayBatchRecord r;
    // The time is made up from the index: 1999 gives hour 7 + 9 = 16 and minute 499 % 60 = 19, so
    // "16:19". Both parts are padded with zeros to two digits.
    r.time = QStringLiteral("%1:%2")
                 .arg(7 + index / 200, 2, 10, QChar(u'0'))
                 .arg(index / 4 % 60, 2, 10, QChar(u'0'));
    r.bno = QString::number(index + 1), r.cno = QString::number(b.truck), r.type = b.mix->typeText();
    // g3 tells the two kinds apart, 1 for actual and 2 for set. g5 is 1 on actual records with
    // index 0, 3, 6 and so on, which makes trucks of three; set records have 0.
    r.sno = b.mix->code, r.m3 = b.m3, r.g3 = actual ? 1 : 2, r.g5 = actual && index % 3 == 0 ? 1 : 0;
    const sim::TimeBand& band = *b.band;
    r.smg1 = band.smg1, r.smg2 = band.smg2, r.sms1 = band.sms1, r.sms2 = band.sms2;
    r.g1s1 = band.ejg1s1, r.g2s2 = band.ejg2s2, r.s1g1 = band.ejs1g1, r.s2g2 = band.ejs2g2;
    r.g1 = q[sim::G1], r.g2 = q[sim::G2], r.s1 = q[sim::S1], r.s2 = q[sim::S2];
    r.c1 = q[sim::C1], r.c2 = q[sim::C2], r.c3 = q[sim::C3], r.w1 = q[sim::W1], r.w2 = q[sim::W2];
    r.ad1 = q[sim::AD1], r.ad2 = q[sim::AD2];
    return r;
}

template <size_t N> void copyText(char (&to)[N], const QString& text) {
    std::strncpy(to, text.trimmed().toLatin1().constData(), N - 1);
}

c_batch cBatchOf(const DayBatchRecord& r) {
    c_batch c{};
    copyText(c.time, r.time), copyText(c.cno, r.cno), copyText(c.type, r.type);
    c.bno = r.bno.toInt(), c.sno = static_cast<int>(r.sno), c.actual = r.isActual(),
    c.first_of_truck = r.g5 == 1;
    c.m3 = r.m3, c.g1 = r.g1, c.g2 = r.g2, c.s1 = r.s1, c.s2 = r.s2, c.c1 = r.c1, c.c2 = r.c2, c.c3 = r.c3;
    c.w1 = r.w1, c.w2 = r.w2, c.ad1 = r.ad1, c.ad2 = r.ad2, c.ad3 = r.ad3, c.ad4 = r.ad4;
    c.mg1 = r.smg1, c.mg2 = r.smg2, c.ms1 = r.sms1, c.ms2 = r.sms2, c.tg1 = r.g1s1, c.tg2 = r.g2s2;
    c.rs1 = r.s1g1, c.rs2 = r.s2g2;
    return c;
}

std::vector<c_batch> cBatchesOf(const std::vector<DayBatchRecord>& records) {
    std::vector<c_batch> out;
    for (const DayBatchRecord& r : records)
        out.push_back(cBatchOf(r));
    return out;
}

// The synthesized listing's inputs for its C floor; `bands` and `mixes` hold what it points to.
c_sup_inputs cSupInputsOf(const listings::ListingInputs& in, std::vector<c_band>& bands,
                          std::vector<c_mix>& mixes) {
    for (const TimeBandRow& b : in.bands)
        bands.push_back({.start = hhmmValue(b.time),
                         .moisture = {b.smg1, b.smg2, 0, 0, b.sms1, b.sms2},
                         .gravel_in_sand = {{b.ejs1g1, b.ejs1g2, b.ejs1g3, b.ejs1g4},
                                            {b.ejs2g1, b.ejs2g2, b.ejs2g3, b.ejs2g4}},
                         .sand_in_gravel = {{b.ejg1s1, b.ejg2s1, b.ejg3s1, b.ejg4s1},
                                            {b.ejg1s2, b.ejg2s2, b.ejg3s2, b.ejg4s2}}});
    for (const listings::MixFileRow& m : in.mixFile)
        mixes.push_back({m.code, m.g25, m.g40, m.sand, m.sand2, m.cement, m.cement2, m.cement3, m.water,
                         m.water2, m.adm, m.adm1, m.adm2, m.adm3});
    const Tolerances& t = in.rand.tolerances;
    const Increments& k = in.rand.increments;
    return {.bands = bands.data(),
            .band_count = bands.size(),
            .mixes = mixes.data(),
            .mix_count = mixes.size(),
            .water_qc = in.pp.wqc.trimmed() == u"QC",
            .split = in.pp.w1w2 == u"W1/W2"   ? C_WATER_BOTH
                     : in.pp.w1w2 == u"W2   " ? C_WATER_W2
                                              : C_WATER_W1,
            .lq1 = in.pp.lq1,
            .lq2 = in.pp.lq2,
            .tolerance = {t.g1, t.g2, t.g3, t.g4, t.s1, t.s2, t.s3, t.c1, t.c2, t.c3, t.w1, t.w2, t.ad1,
                          t.ad2, t.ad3, t.ad4},
            .increment = {k.eg1, k.eg2, k.eg3, k.eg4, k.es1, k.es2, k.es3, k.ec1, k.ec2, k.ec3, k.ew1, k.ew2,
                          k.ead1, k.ead2, k.ead3, k.ead4},
            .seed = kSupSeed};
}

// Fixed settings for the listings, with the time bands and mix designs taken from the simulator
// that also produces the batches.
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
    // Unit 1 again, the unit that dayOf simulates, so the bands here belong to the same plant as
    // those copied into the records.
    for (const sim::TimeBand& b : sim::timeBands(1)) {
        TimeBandRow band;
        band.time = b.time, band.smg1 = b.smg1, band.smg2 = b.smg2, band.sms1 = b.sms1, band.sms2 = b.sms2;
        band.ejg1s1 = b.ejg1s1, band.ejg2s2 = b.ejg2s2, band.ejs1g1 = b.ejs1g1, band.ejs2g2 = b.ejs2g2;
        in.bands.push_back(band);
    }
    for (const sim::MixDesign& m : sim::mixDesigns()) {
        // Designs from other mix sets are passed over, leaving one set to look codes up in.
        if (m.msx != sim::kCurrentMixSet) continue;
        const sim::Quantities& q = m.perM3;
        // Filled by position: the code, then eleven quantities per m3 from G1 to AD2, then two
        // zeros. Changing the order would put amounts under the wrong material without an error.
        in.mixFile.push_back({double(m.code), q[sim::G1], q[sim::G2], q[sim::S1], q[sim::S2], q[sim::C1],
                              q[sim::C2], q[sim::C3], q[sim::W1], q[sim::W2], q[sim::AD1], q[sim::AD2], 0,
                              0});
    }
    return in;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw failure(QStringLiteral("cannot read"), path);
    return file.readAll();
}

// The product's file and its floor's hold the same bytes, or the run stops at the first
// difference.
void expectSameBytes(const QString& what, const QByteArray& product, const QByteArray& floor) {
    if (product == floor) return;
    qsizetype at = 0;
    while (at < product.size() && at < floor.size() && product[at] == floor[at])
        ++at;
    const auto around = [at](const QByteArray& bytes) {
        return QString::fromLatin1(bytes.mid(std::max<qsizetype>(at - 40, 0), 80).toPercentEncoding(" "));
    };
    throw failure(QStringLiteral("the floor's %1 differs from the product's at byte %2 of %3 / %4")
                      .arg(what)
                      .arg(at)
                      .arg(product.size())
                      .arg(floor.size()),
                  around(product) + QStringLiteral(" | ") + around(floor));
}

void listingBenchmarks(int batchCount, int runs) {
    QTemporaryDir dir;
    const WorkFolder work(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("sdbf"));
    const QString monhab = work.path(QStringLiteral("sdbf/MONHAB.DBF"));
    localtable::writeTable(monhab, localtable::TableData(listings::monhabFields()));
    printpipe::resetDayTotals(work);

    const std::vector<sim::SimBatch> day = dayOf(batchCount);
    std::vector<DayBatchRecord> silRecords, supRecords;
    for (size_t i = 0; i < day.size(); ++i) {
        silRecords.push_back(recordOf(day[i], static_cast<int>(i), true));
        silRecords.push_back(recordOf(day[i], static_cast<int>(i), false));
        supRecords.push_back(silRecords[silRecords.size() - 2]);
    }
    const listings::ListingInputs inputs = inputsOf();
    QuietDialogs dialogs;
    // Every run of sup draws from the same seed, so that each writes the bytes its floor does.
    const auto listing = [&](listings::ListingKind kind, const std::vector<DayBatchRecord>& records) {
        return [&, kind] {
            SeededRandom random(kSupSeed);
            if (!listings::writeListing(kind, records, inputs, work, random, dialogs))
                throw failure(QStringLiteral("the listing failed"));
        };
    };

    const std::vector<c_batch> silC = cBatchesOf(silRecords), supC = cBatchesOf(supRecords);
    std::vector<c_band> bands;
    std::vector<c_mix> mixes;
    const c_sup_inputs supInputs = cSupInputsOf(inputs, bands, mixes);
    const QByteArray date = inputs.date.toString(u"yyyy-MM-dd").toLatin1(), monhabPath = monhab.toLocal8Bit();
    const c_listing_setup setup{date.constData(), inputs.rand.tolerances.kan, monhabPath.constData()};
    QTemporaryDir floorDir;
    const QString silFloor = QDir(floorDir.path()).filePath(QStringLiteral("sil.txt"));
    const QString supFloor = QDir(floorDir.path()).filePath(QStringLiteral("sup.txt"));
    const QByteArray silFloorPath = silFloor.toLocal8Bit(), supFloorPath = supFloor.toLocal8Bit();
    const auto floorFailed = [] { throw failure(QStringLiteral("the C floor's listing failed")); };

    const std::vector<Figures> f = timeInTurn(
        runs,
        {listing(listings::ListingKind::Sil, silRecords),
         [&] {
             if (c_write_sil(silC.data(), silC.size(), &setup, silFloorPath.constData()) <= 0) floorFailed();
         },
         listing(listings::ListingKind::Sup, supRecords),
         [&] {
             if (c_write_sup(supC.data(), supC.size(), &setup, &supInputs, supFloorPath.constData()) <= 0)
                 floorFailed();
         }});

    const QString productPath = work.path(listings::listingFileName(inputs.date).replace(u'\\', u'/'));
    for (const auto& [kind, name, records, floorPath] :
         {std::tuple{listings::ListingKind::Sil, QStringLiteral("sil"), &silRecords, silFloor},
          std::tuple{listings::ListingKind::Sup, QStringLiteral("sup"), &supRecords, supFloor}}) {
        listing(kind, *records)();
        const QByteArray product = fileBytes(productPath);
        expectAtLeast(QStringLiteral("the %1 listing's bytes").arg(name), product.size(), batchCount * 100LL);
        expectSameBytes(QStringLiteral("%1 listing").arg(name), product, fileBytes(floorPath));
    }
    report(QStringLiteral("listing_sil"), QStringLiteral("product"), f[0]);
    report(QStringLiteral("listing_sil"), QStringLiteral("baseline:c_same_bytes"), f[1]);
    report(QStringLiteral("listing_sup"), QStringLiteral("product"), f[2]);
    report(QStringLiteral("listing_sup"), QStringLiteral("baseline:c_same_bytes"), f[3]);
    note(QStringLiteral("listings of %1 batches").arg(batchCount));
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
        expectSameBytes(name, product.sliced(records), floor.sliced(records));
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
