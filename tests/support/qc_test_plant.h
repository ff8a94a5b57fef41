#pragma once

#include "platform/db/connections.h"
#include "support/test_databases.h"

#include <QDate>
#include <QTemporaryDir>
#include <QVariantMap>

namespace tovrel::test {

// The QC and the silo database of one back end with their schema, the item-names row and a
// small day of batches of unit 1, and a working folder with the spreadsheet template. The
// day, 2024.03.05 (set and weighed row of every batch):
//
//   truck  batches (bno, time, bcnt)                          meter ssms1   panel sms1
//   "12"   0001 08:00:00 12, 0002 08:01:00 22                  48, 50        4.2
//          each 0.5 m³, s1 200, s2 200, g1 225, g2 225, w1 40, c1 120: the worked
//          example of the day query (s_w1 120.0, s_gol1 760.0, s_wc1 50.00, s_sa1 46.90)
//   "7"    0003 08:20:00 13, 0004 08:21:00 23, 0005 08:22:00 33  0 (no reading) 3.0
//          mix type text with a comma and quotes
//   "12"   0006 093000 44 (a collector's time without colons)  62            5.0
//   "9"    0007 09:40:00 45: a load still being produced, not shown
//
// plus one batch of unit 2 and one of the day before, which the day query of unit 1 leaves
// out. Item names: s1m 2.60, s2m 2.60, g1m 2.65, spares "슬럼프1" … "슬럼프3", "공기량".
class QcTestPlant {
public:
    static inline const QDate kDay{2024, 3, 5};

    explicit QcTestPlant(const QString& backend);
    QcTestPlant(const QcTestPlant&) = delete;
    QcTestPlant& operator=(const QcTestPlant&) = delete;

    bool skipped() const { return m_qc.skipped() || m_silo.skipped(); }
    // Empty once both databases are open and filled.
    QString error() const { return m_error; }

    // Both connections live in the QC database's registry.
    db::Connections& connections() { return m_qc.connections(); }
    int qcHandle() const { return m_qc.handle(); }
    int siloHandle() const { return m_siloHandle; }
    db::Connection qc() const { return m_qc.connection(); }
    db::Connection silo() const { return m_qc.connections().connection(m_siloHandle); }
    // What opens another connection to the QC database.
    db::ConnectionRequest qcRequest() const { return m_qc.request(); }
    // The name under which the QC database is known (the run's panbpdb).
    QString qcDatabaseName() const { return m_qc.name(); }

    QString workFolder() const { return m_work.path(); }
    // Writes "tovrel.ini" into the working folder: the back end and both databases.
    void writeSettingsFile() const;

    // Runs a statement that must work (fixtures and checks); throws otherwise.
    void run(const db::Connection& connection, const QString& sql, const QVariantList& values = {}) const;
    // The rows of a query, each by lower-case column name.
    QList<QVariantMap> rows(const db::Connection& connection, const QString& sql,
                            const QVariantList& values = {}) const;

private:
    void fill();

    QString m_backend;
    TestDatabase m_silo;
    mutable TestDatabase m_qc; // after the silo: goes first and drops both connections
    QTemporaryDir m_work;
    int m_siloHandle = -1;
    QString m_error;
};

} // namespace tovrel::test

// In a test function whose _data() called addBackendRows(): the plant of the row's back end
// as `var`; skips the PostgreSQL row without a server.
#define TOVREL_QC_TEST_PLANT(var)                                                                            \
    QFETCH(QString, backend);                                                                                \
    ::tovrel::test::QcTestPlant var(backend);                                                                \
    if (var.skipped()) QSKIP("no PostgreSQL server: TOVREL_PG_HOST is unset (scripts/with-postgres)");       \
    QVERIFY2(var.error().isEmpty(), qPrintable(var.error()))
