/*
 * Translates the water choices between stored text and enums, and controls which record of the two
 * local tables is used. Loading passes the texts of pp1 through waterOptionsFrom; saving writes
 * the converted texts into pp1's buffer and then commits both tables. The tables are held by
 * reference, so edits made through pp1() or etc1() are committed or reverted together with the
 * options.
 */
#include "basedata/data_conditions.h"

#include "shell/local_work_tables.h"

namespace tovrel::basedata {

WaterOptions waterOptionsFrom(const QString& wqc, const QString& w1w2) {
    WaterOptions options;
    options.source = wqc == u"QC" ? WaterSource::Qc : WaterSource::Water1;
    QString scale = w1w2;
    // The stored field is blank-padded, so "W1   " has to shrink to "W1" before the exact
    // comparisons below can match.
    while (scale.endsWith(u' '))
        scale.chop(1);
    if (scale == u"W1/W2")
        options.scale = CorrectionScale::W1W2;
    else if (scale == u"W1")
        options.scale = CorrectionScale::W1;
    else if (scale == u"W2")
        options.scale = CorrectionScale::W2;
    return options;
}

QString storedWaterSource(WaterSource source) {
    return source == WaterSource::Water1 ? QStringLiteral("W1") : QStringLiteral("QC");
}

QString storedCorrectionScale(CorrectionScale scale) {
    switch (scale) {
    case CorrectionScale::W1W2:
        return QStringLiteral("W1/W2");
    case CorrectionScale::W1:
        return QStringLiteral("W1");
    // None shares the W2 text, so it does not survive a round trip: saved as "W2", it is read back
    // as W2.
    case CorrectionScale::W2:
    case CorrectionScale::None:
        break;
    }
    return QStringLiteral("W2");
}

DataConditions::DataConditions(localtable::LocalTables& tables, RunState& state, const WorkFolder& work)
    : m_tables(tables) {
    ensureLocalWorkTables(tables, state, work);
}

localtable::Table& DataConditions::pp1() {
    localtable::Table& table = m_tables.at(QStringLiteral("pp1"));
    table.first();
    return table;
}

localtable::Table& DataConditions::etc1() {
    localtable::Table& table = m_tables.at(QStringLiteral("etc1"));
    // The record moves only when the table stands at its end; otherwise the current record is
    // kept, unlike in pp1().
    if (table.eof()) table.first();
    return table;
}

WaterOptions DataConditions::options() {
    localtable::Table& table = pp1();
    return waterOptionsFrom(table.text(u"wqc"), table.text(u"w1w2"));
}

void DataConditions::storeAndCommit(const WaterOptions& options) {
    localtable::Table& table = pp1();
    table.setValue(u"wqc", storedWaterSource(options.source));
    table.setValue(u"w1w2", storedCorrectionScale(options.scale)); // the field pads it with blanks
    table.commit();
    // If pp1's commit throws, this line is not reached and etc1's edits stay pending as well.
    etc1().commit();
}

void DataConditions::revert() {
    m_tables.at(QStringLiteral("pp1")).revert();
    m_tables.at(QStringLiteral("etc1")).revert();
}

} // namespace tovrel::basedata
