/*
 * Turns simulated batches into rows of the tables ds1000000 and da1000000. The column lists fix
 * the layout of three insert statements, and the value functions build lists that match them
 * purely by position. write joins head, grading and tail values in the order in which the
 * constructor joined the columns, so a column added or moved in one place must be changed in the
 * other as well.
 */
#include "sim/batch_records.h"

#include "shell/run_state.h"

namespace tovrel::sim {

namespace {

// Until this day the collection carried the site code in w4 and w5; from it on, in hcode.
const QDate kSiteCodeColumnSince(2020, 7, 23);

const QStringList kHeadColumns{"법인코드", "공장코드", "date", "time", "bno",  "cno",
                               "sno",      "type",     "m3",   "smg1", "smg2", "sms1",
                               "sms2",     "ssms1",    "g1s1", "g2s2", "s1g1", "s2g2"};
// ds1000000 carries four of the cross-grading shares, da1000000 all of them.
const QStringList kDsGradingColumns{"g4s4", "g5s5", "s4g4", "s5g5"};
const QStringList kDaGradingColumns{"g1s2", "g1s3", "g2s1", "g2s3", "s1g2", "s1g3",
                                    "s2g1", "s2g3", "s3g1", "s3g2", "s3g3"};
const QStringList kTailColumns{"g1",    "g2",  "g3",   "g4",   "s1",    "s2",      "s3",  "s4", "c1",
                               "c2",    "c3",  "c4",   "c5",   "w1",    "w2",      "w3",  "w4", "w5",
                               "ad1",   "ad2", "ad3",  "ad4",  "ad5",   "ad6",     "ad7", "g5", "sl",
                               "gubun", "bp",  "bcnt", "saho", "hcode", "mixtime", "air"};

// Print records go into da1000000 too, but this list leaves out columns such as gubun, bp and
// hcode, so those get no value from the insert.
const QStringList kPrintColumns{"법인코드", "공장코드", "date", "time", "bno",  "cno",  "sno",  "type", "m3",
                                "smg1",     "smg2",     "sms1", "sms2", "g1s1", "g2s2", "s1g1", "s2g2", "g1",
                                "g2",       "g3",       "g4",   "s1",   "s2",   "c1",   "c2",   "c3",   "w1",
                                "w2",       "ad1",      "ad2",  "ad3",  "ad4",  "msx",  "g5"};

// A typed null, to keep "no value" apart from a measured 0.
const QVariant kNull = QVariant(QMetaType::fromType<double>());

// A print record of the batch: kind 1 the actual record, 2 the field-corrected one.
QVariantList printValues(const SimBatch& batch, const RunState& plant, int kind) {
    const TimeBand& band = *batch.band;
    const Quantities& q = kind == 1 ? batch.weighed : batch.set;
    const QString time = batch.time.toString(kind == 1 ? QStringLiteral("hh:mm") : QStringLiteral("hhmm"));
    return {plant.V_법인코드,
            plant.V_공장코드,
            batch.date.toString(Qt::ISODate),
            time,
            QString::number(batch.number),
            QString::number(batch.truck),
            batch.mix->code,
            batch.mix->typeText(),
            batch.m3,
            band.smg1,
            band.smg2,
            band.sms1,
            band.sms2,
            band.ejg1s1,
            band.ejg2s2,
            band.ejs1g1,
            band.ejs2g2,
            q[G1],
            q[G2],
            kind,
            kind == 1 ? 0 : 1,
            q[S1],
            q[S2],
            q[C1],
            q[C2],
            q[C3],
            q[W1],
            q[W2],
            q[AD1],
            q[AD2],
            0,
            0,
            batch.mix->msx,
            0};
}

// Batch and truck numbers are padded with blanks to four characters, so 7 becomes "   7"; longer
// numbers stay whole. The print records hold the same numbers without padding. An unset ssms1
// becomes null, not 0.
QVariantList headValues(const SimBatch& batch, const RunState& plant) {
    const TimeBand& band = *batch.band;
    return {plant.V_법인코드,
            plant.V_공장코드,
            batch.date.toString(Qt::ISODate),
            batch.time.toString(QStringLiteral("hh:mm:ss")),
            QString::number(batch.number).rightJustified(4),
            QString::number(batch.truck).rightJustified(4),
            batch.mix->code,
            batch.mix->typeText(),
            batch.m3,
            band.smg1,
            band.smg2,
            band.sms1,
            band.sms2,
            batch.ssms1 ? QVariant(*batch.ssms1) : kNull,
            band.ejg1s1,
            band.ejg2s2,
            band.ejs1g1,
            band.ejs2g2};
}

// The panel has no C4 and C5 scales: those stay empty, as the screens expect of C4. g5 and
// sl are 0: the panel-status screen takes g5 0 for a batch row and marks its own summary
// rows with g5 1 to 3 and sl 1.
QVariantList tailValues(const SimBatch& batch, const Quantities& q, int gubun) {
    // The change-over day itself already uses hcode. A batch of 2020-07-22 at site "37" gets w4 3,
    // w5 7 and a null hcode; one day later it gets w4 0, w5 0 and hcode "37".
    const bool siteInHcode = batch.date >= kSiteCodeColumnSince;
    // A code that is not a number converts to 0, so both digits of an older batch become 0.
    const int site = batch.site->code.toInt();
    const QVariant w4 = siteInHcode ? 0 : site / 10;
    const QVariant w5 = siteInHcode ? 0 : site % 10;
    const QVariant hcode =
        siteInHcode ? QVariant(batch.site->code) : QVariant(QMetaType::fromType<QString>());
    return {q[G1],
            q[G2],
            0,
            0,
            q[S1],
            q[S2],
            0,
            0,
            q[C1],
            q[C2],
            q[C3],
            kNull,
            kNull,
            q[W1],
            q[W2],
            0,
            w4,
            w5,
            q[AD1],
            q[AD2],
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            gubun,
            batch.unit,
            batch.bcnt,
            batch.customer->name,
            hcode,
            batch.mixtime,
            batch.air};
}

} // namespace

// The three parts are joined here in the order head, grading, tail, and write must join its values
// in that same order.
BatchRecordWriter::BatchRecordWriter(SqliteFile& qc)
    : m_ds(qc, insertInto("ds1000000", kHeadColumns + kDsGradingColumns + kTailColumns)),
      m_da(qc, insertInto("da1000000", kHeadColumns + kDaGradingColumns + kTailColumns)),
      m_print(qc, insertInto("da1000000", kPrintColumns)) {}

// band, mix, site and customer are dereferenced without a test, so each batch must have them set.
// A batch of unit 1 gives two rows in ds1000000 and four in da1000000; a batch of another unit
// gives two in each.
void BatchRecordWriter::write(std::span<const SimBatch> batches) {
    // A freshly constructed RunState, used only for its two plant codes, so the rows carry its
    // initial values and not those of a running station.
    const RunState plant;
    for (const SimBatch& batch : batches) {
        const TimeBand& band = *batch.band;
        const QVariantList head = headValues(batch, plant);
        // Goes into g4s4, g5s5, s4g4 and s5g5, the same four shares that da1000000 takes in g1s2,
        // g2s1, s1g2 and s2g1.
        const QVariantList dsGrading{band.ejg1s2, band.ejg2s1, band.ejs1g2, band.ejs2g1};
        // Eleven values for eleven columns: the zeros fill the shares that involve a third
        // material size, g1s3 for example.
        const QVariantList daGrading{band.ejg1s2, 0, band.ejg2s1, 0, band.ejs1g2, 0, band.ejs2g1, 0, 0, 0, 0};
        // gubun 0 is the row of set quantities, gubun 1 the row of weighed ones; head and grading
        // values are the same in both.
        for (const int gubun : {0, 1}) {
            const QVariantList tail = tailValues(batch, gubun == 0 ? batch.set : batch.weighed, gubun);
            m_ds.run(head + dsGrading + tail);
            m_da.run(head + daGrading + tail);
        }
        if (batch.unit == 1)
            for (const int kind : {1, 2})
                m_print.run(printValues(batch, plant, kind));
    }
}

} // namespace tovrel::sim
