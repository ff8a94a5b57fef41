/*
 * Turns simulated batches into rows of ds1000000 and da1000000 through three insert statements set
 * up once in the constructor. For each batch, write builds the start of the row once and joins it
 * to a grading part that differs by table and an end part that differs between set and weighed
 * values. Values carry no column names, so a value list must keep the order and length of its
 * column list. The batch's band, mix, site and customer pointers are followed without a check and
 * must be set.
 */
#include "sim/batch_records.h"

#include "shell/batch_record_columns.h"
#include "shell/run_state.h"

namespace tovrel::sim {

namespace {

// Until this day the collection carried the site code in w4 and w5; from it on, in hcode.
const QDate kSiteCodeColumnSince(2020, 7, 23);

// ds1000000 carries four of the further grading shares, da1000000 the cross-grading ones;
// neither is given a mix number, a strength or a spare value.
const QStringList kDsColumns = batchRecordColumnsExcept(
    {u"g1s2", u"g1s3", u"g2s1", u"g2s3", u"s1g2", u"s1g3", u"s2g1", u"s2g3", u"s3g1", u"s3g2", u"s3g3",
     u"msx", u"n28t", u"n28c", u"spare1", u"spare2", u"spare3", u"spare4", u"identity_column"});
// Compared with kDsColumns this list gains eleven shares and loses g4s4, g5s5, s4g4 and s5g5,
// which is why write gives this table eleven grading values and ds1000000 four.
const QStringList kDaColumns =
    batchRecordColumnsExcept({u"g4s4", u"g5s5", u"s4g4", u"s5g5", u"msx", u"n28t", u"n28c", u"spare1",
                              u"spare2", u"spare3", u"spare4", u"identity_column"});

// printValues returns its 34 values in exactly this order. g3 and g4 hold the kind of record here,
// not weights.
const QStringList kPrintColumns = batchRecordColumnsOf(
    {u"법인코드", u"공장코드", u"date", u"time", u"bno",  u"cno",  u"sno",  u"type", u"m3",
     u"smg1",     u"smg2",     u"sms1", u"sms2", u"g1s1", u"g2s2", u"s1g1", u"s2g2", u"g1",
     u"g2",       u"g3",       u"g4",   u"s1",   u"s2",   u"c1",   u"c2",   u"c3",   u"w1",
     u"w2",       u"ad1",      u"ad2",  u"ad3",  u"ad4",  u"msx",  u"g5"});

const QVariant kNull = QVariant(QMetaType::fromType<double>());

// A print record of the batch: kind 1 the actual record, 2 the field-corrected one.
QVariantList printValues(const SimBatch& batch, const RunState& plant, int kind) {
    const TimeBand& band = *batch.band;
    // A kind other than 1 is treated as the field-corrected record: a batch at five past nine
    // gives 09:05 with weighed values for kind 1, and 0905 with set values for kind 2.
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

// These 18 values open the set and the weighed row in both tables. Batch 7 is stored as three
// spaces and a 7, while the print record holds a bare 7; numbers above four digits are kept whole.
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
    const bool siteInHcode = batch.date >= kSiteCodeColumnSince;
    const int site = batch.site->code.toInt();
    // In the older layout w4 * 10 + w5 gives the site code back: 1234 becomes w4 123 and w5 4.
    // Leading zeros are lost this way, whereas hcode keeps the code as text.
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

BatchRecordWriter::BatchRecordWriter(SqliteFile& qc)
    : m_ds(qc, insertInto("ds1000000", kDsColumns)), m_da(qc, insertInto("da1000000", kDaColumns)),
      m_print(qc, insertInto("da1000000", kPrintColumns)) {}

void BatchRecordWriter::write(std::span<const SimBatch> batches) {
    const RunState plant;
    for (const SimBatch& batch : batches) {
        const TimeBand& band = *batch.band;
        const QVariantList head = headValues(batch, plant);
        // The same four cross shares go to both tables; da1000000 has room for eleven, so the
        // other seven are filled with 0.
        const QVariantList dsGrading{band.ejg1s2, band.ejg2s1, band.ejs1g2, band.ejs2g1};
        const QVariantList daGrading{band.ejg1s2, 0, band.ejg2s1, 0, band.ejs1g2, 0, band.ejs2g1, 0, 0, 0, 0};
        for (const int gubun : {0, 1}) {
            const QVariantList tail = tailValues(batch, gubun == 0 ? batch.set : batch.weighed, gubun);
            m_ds.run(head + dsGrading + tail);
            m_da.run(head + daGrading + tail);
        }
        // A batch of unit 1 thus leaves two rows in ds1000000 and four in da1000000, a batch of
        // unit 2 two in each.
        if (batch.unit == 1)
            for (const int kind : {1, 2})
                m_print.run(printValues(batch, plant, kind));
    }
}

} // namespace tovrel::sim
