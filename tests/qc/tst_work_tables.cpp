/*
 * Writes a small set of awkward rows through WorkTables and compares each resulting file, byte for
 * byte, with a stored one. cornerBatches() supplies the rows and cornerTrucks() turns them into
 * truck rows with derived values added. The test writes one table per data row into a temporary
 * folder under a fixed clock. When the bytes differ, firstDifference() translates the position
 * into a record, a field and both texts, so that a failure can be read without a hex dump.
 */
#include "platform/core/clock.h"
#include "platform/paths/work_folder.h"
#include "platform/text/cp949.h"
#include "qc/work_tables.h"
#include "support/local_table_rows.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>

using namespace tovrel;
using namespace tovrel::qc;

namespace {

// Batches that reach the work tables' corners: blank and rounded numbers, a number too wide
// for its decimals, a negative that rounds to zero, Korean text cut at a whole character,
// text longer than its field, a missing date.
std::vector<BatchRow> cornerBatches() {
    std::vector<BatchRow> rows(3);
    BatchRow& full = rows[0];
    full.date = QDate(2024, 3, 5);
    full.time = QStringLiteral("08:01:02");
    full.bno = QStringLiteral("  0001 ");
    full.sno = 17;
    full.type = QStringLiteral("고강도 25-24-150");
    full.cno = QStringLiteral(" 서울12가3456 ");
    full.m3 = 2.345;
    full.g1 = 1234.56;
    // In binary floating point this sum is 0.30000000000000004, not the double nearest 0.3, so the
    // digits beyond the field's decimals must not reach the file.
    full.g2 = 0.1 + 0.2;
    full.g3 = -0.04;
    full.s1 = 123456789.5;
    full.s2 = 9.95;
    full.s3 = -1234.25;
    full.c1 = 1e-7;
    full.c2 = 99999999.96;
    full.w1 = 0;
    // The nearest double lies slightly below 1.005, so rounding the stored value to two decimals
    // gives 1.00 and not 1.01. Scaling by 100 before rounding can give a different digit.
    full.ad1 = 1.005;
    full.ad2 = 12345678.9;
    full.ssms1 = 55;
    full.sms1 = 5.5;
    full.mixtime = 45.5;
    full.air = 4.5;
    // A Hangul character takes two bytes in CP949. Losing its last character leaves this text 19
    // bytes and the next one 20, so a cut at byte 20 would split a character here but not there.
    full.spare1 = QStringLiteral("a가나다라마바사아자차");  // 21 bytes: the last character goes
    full.spare2 = QStringLiteral("가나다라마바사아자차카"); // 22 bytes: the last character goes
    full.spare3 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    full.spare4 = QStringLiteral("끝");
    full.bp = 1;
    full.bcnt = 3;

    rows[1].time = QStringLiteral("23:59:59"); // everything else null or empty

    BatchRow& small = rows[2];
    small.date = QDate(1999, 12, 31);
    small.bno = QStringLiteral("X");
    small.m3 = -0.005;
    small.g1 = 0.05;
    small.w2 = 999.95;
    small.ad4 = -99999.999;
    small.bp = 2;
    return rows;
}

std::vector<TruckRow> cornerTrucks() {
    std::vector<TruckRow> trucks;
    for (const BatchRow& batch : cornerBatches())
        trucks.emplace_back(batch);
    trucks[0].s_gol1 = 1530.25;
    trucks[0].s_w1 = -12.35;
    trucks[0].s_wc1 = 1000.125;
    // Gives a null derived value in a record whose neighbouring derived columns are filled.
    trucks[0].s_sa1 = std::nullopt;
    trucks[1].s_gol2 = 123456789.0;
    return trucks;
}

// The files the corner rows make, byte for byte as other DBF programs have been reading
// them (qCompress, then base64).
const QByteArray kTruckFile = qUncompress(QByteArray::fromBase64(
    "AAAL2Xja7ZTPaxNBFMe3CZVS8ObJ0/4DO8ybH202t9r6q2r90R56K5ttCAGThk4gFvxnchUKgf5AUVQ8+D/UmydP0kMPPRXcX9lm"
    "prvzglW8+FhmZ+cz7ztvZt7b6uvqbNVxnO+zFzOOaXuO0+jmX8txc8uYEiJ8O+g3s+5K3MwZvN/uNCf95w3e6O5Y9dUlXyvy7+/1"
    "mvb47fod7mj6cxWdt0Dn88YpthjCuZ0rRF8h+grRDxH9ENEPEf0Boj9A9AeIfrANOq+YnCGcI1xYuVKd8RUV5sclTvkNg3dZrW/L"
    "r4iHNt5pvxqXUKpv5G/Q3nVs66tesNsES33FnCGcI1yU80ZPv9+KycOudj7m/tRWa+clWPI/5gzh3MYHYK2vrTyDy3hozY+IM4Rz"
    "K1eBTf+mSykF17AP+59OgY2GXMiF8RijTFBOJa3VKdQpi8eKfFODxdHP0f7Rkcukx4QHkpYKx9qEy8SLcUHGgBKe92iC5MKiTzP9"
    "eMx1vcRDm0czuxJS6lFiQChkS9SIXzJJShLrSiILlUQUuYhYMBoevDk8OT57e/zu5P2Pj18/f3OvDn05X7qzvHL33v0HD1cfPX6y"
    "9vTZ8xfrGwfDouCSNtklSK6fi96LzoMI4zQI8OyTTr5/yxivSz963P/2b2yiFGp+aRrkPfPStffmlGuC7/vRmhOVvvmntuNFgUAe"
    "Mvzds0uKYerc99I/yXWq5frGSv5gU/Vsl3/7F+SkSgA="));
const QByteArray kBatchFile = qUncompress(QByteArray::fromBase64(
    "AAAL2Xja7ZTPT9swFMezVkwIiRunnfIPxHq2Y2h6Y/wabOPXOHBDaaiqSmupcKVSiX+m10lIlRho0yY2ceB/gBsnTtMOO3BCIm7a"
    "QtzEr0xFu+wpchx//L5+tt9L9jA7lrUs63rs7oWlW9OyCtX+15xqprQpAcJ3/Xqx251XzbjG6+VK8bH/hMYL1T2jvnzgq0n+9Wat"
    "aI7frF/hVkx/PBPnJRrnE9oplhjCuZlLRF8i+hLRDxD9ANEPEP0Got9A9BuIvr9L4zyjc4ZwjnDXyKWs9K4oMT8ecMRfarzKcnVT"
    "foU8MPFK+aBXQpG+lr9+ed8yrS9r/n6RGupLcYZwjnA3nRdq8fvN6Dyoxs5H35/cKe19pIb8V5whnJt4gxrra6efwWk8MOZHyBnC"
    "uZFL36Q/aQMAtTX7fvTjN2XtFnfFdG+MAXOBg4BcHmgemBpL8o2MzrR/tY9OTmwmHOY6VECqsNImXHS8GHdJDwDh/R50kJie8aCr"
    "r8Zs2+l4xOZB1wZCijxSjBKg3SVyxEuZJARRuoKIRCU3jNwNmd9uHX/6fHn658vp18tvN2cXP6/swaHz29nXc/MLi0tvllfevnu/"
    "ura+sflh67iVFFyn5QP7GKoHBIzvJxnjeeGFj/3f/o2N8vK3h1yTep4X1sajSt8e1XacMBDaD5k+79mpXwMZOued6E/yN1UyOmPP"
    "dfmv7gEpnUka"));

// Where two work-table files first differ: the header, or a record's field and both texts.
QString firstDifference(const QByteArray& actual, const QByteArray& expected) {
    // The four-iterator form stops at the end of the shorter file, so a truncated file reports its
    // own length as the position.
    const auto mismatch = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const qsizetype at = mismatch.first - actual.begin();
    const localtable::Layout layout(TruckRow::fields());
    // A DBF header stores its own length as a little-endian 16-bit number at byte 8; the records
    // begin at that offset.
    const int headerLength = qFromLittleEndian<quint16>(expected.constData() + 8);
    // Header bytes and the closing end-of-file byte belong to no record, so they are reported by
    // position. Equal files end up here too, with the position at their size.
    if (at < headerLength || at >= expected.size() - 1)
        return QStringLiteral("byte %1 of %2 (expected %3 bytes)")
            .arg(at)
            .arg(actual.size())
            .arg(expected.size());
    // With a header of 100 bytes and records of 50, a difference at byte 260 is 160 bytes into the
    // records: record 3 counting from 0, and byte 10 within it.
    const auto inRecord = static_cast<int>((at - headerLength) % layout.recordLength());
    int field = layout.count() - 1;
    // Walks back to the last field that starts at or before the byte. Stopping at 0 also covers a
    // byte ahead of the first field, such as the DBF deletion flag.
    while (field > 0 && layout.offset(field) > inRecord)
        --field;
    const qsizetype start = at - inRecord + layout.offset(field);
    const int width = layout.field(field).width;
    // The name and both texts go in through one arg() call, so a percent sign followed by a digit
    // in the file's text is not taken for a placeholder.
    return QStringLiteral("record %1, field %2: '%3', expected '%4'")
        .arg((at - headerLength) / layout.recordLength())
        .arg(layout.field(field).name, fromCp949(actual.mid(start, width)),
             fromCp949(expected.mid(start, width)));
}

} // namespace

class TestWorkTables : public QObject {
    Q_OBJECT

private slots:
    void filesKeepTheirBytes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("trucks") << "saveBps" << kTruckFile;
        QTest::newRow("batches") << "saveBps_E" << kBatchFile;
        // The selection has the same expected bytes as the trucks, so for equal rows the two
        // tables may differ in file name but not in content.
        QTest::newRow("selection") << "saveValues" << kTruckFile;
    }
    // Every kind of value the encoder writes, against the file the shapelib-based writer made.
    void filesKeepTheirBytes() {
        QFETCH(QString, table);
        QFETCH(QByteArray, expected);
        // Declared first and so destroyed last: the folder is removed only after the objects that
        // work in it are gone.
        QTemporaryDir dir;
        // A DBF header carries the date of its last update, so a byte comparison needs a day that
        // does not move.
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        const WorkFolder work(dir.path());
        WorkTables tables(work, clock);
        std::optional<QString> failed;
        if (table == u"saveBps")
            failed = tables.writeTrucks(cornerTrucks());
        else if (table == u"saveBps_E")
            failed = tables.writeBatches(cornerBatches());
        else
            failed = tables.writeSelection(cornerTrucks());
        // An empty optional means the write succeeded. This comes before the file is read, so a
        // failed write shows its own message and not a byte difference.
        QVERIFY2(!failed, qPrintable(failed.value_or(QString())));

        const QByteArray actual = test::fileBytes(tables.path(table));
        QVERIFY2(actual == expected, qPrintable(firstDifference(actual, expected)));
    }
};

QTEST_GUILESS_MAIN(TestWorkTables)
#include "tst_work_tables.moc"
