#include "printpipe/record_spool.h"

#include "platform/localtable/atomic_file.h"
#include "printpipe/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace tovrel::printpipe {
namespace {

// The names the local table steps have in the file.
const std::pair<LocalStep, const char*> kStepNames[] = {
    {LocalStep::AddToShab, "shab"},     {LocalStep::AddToHab, "hab"},
    {LocalStep::AddToDayhab, "dayhab"}, {LocalStep::ResetDayhab, "reset dayhab"},
    {LocalStep::EmptyHab, "empty hab"}, {LocalStep::AppendDayRecord, "day record"}};

// Values keep their kind through the file: numbers, texts and dates.
void appendValue(QByteArray& out, const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        out += "{\"date\":";
        appendJsonString(out, value.toDate().toString(Qt::ISODate));
        out += '}';
        return;
    case QMetaType::QString:
        appendJsonString(out, value.toString());
        return;
    case QMetaType::UnknownType:
        out += "null";
        return;
    default:
        appendJsonNumber(out, value.toDouble());
    }
}

QVariant fromJson(const QJsonValue& value) {
    // Any object counts as a date; one without a valid "date" text gives a null QDate.
    if (value.isObject()) return QDate::fromString(value.toObject().value("date").toString(), Qt::ISODate);
    if (value.isString()) return value.toString();
    if (value.isDouble()) return value.toDouble();
    return {};
}

void appendRecord(QByteArray& out, const RecordValues& record) {
    out += '[';
    for (qsizetype i = 0; i < record.size(); ++i) {
        out += i == 0 ? "[" : ",[";
        appendJsonString(out, record[i].first);
        out += ',';
        appendValue(out, record[i].second);
        out += ']';
    }
    out += ']';
}

RecordValues recordOf(const QJsonArray& values) {
    RecordValues record;
    for (const QJsonValue& pair : values)
        record.append({pair.toArray().at(0).toString(), fromJson(pair.toArray().at(1))});
    return record;
}

const std::pair<TableImage::Kind, const char*> kImageKinds[] = {{TableImage::Kind::SetRecord, "record"},
                                                                {TableImage::Kind::Empty, "empty"},
                                                                {TableImage::Kind::AtLeast, "at least"}};

void appendImages(QByteArray& out, const std::vector<TableImage>& images) {
    out += '[';
    for (std::size_t i = 0; i < images.size(); ++i) {
        const TableImage& image = images[i];
        out += i == 0 ? "{\"table\":" : ",{\"table\":";
        appendJsonString(out, image.table);
        out += ",\"kind\":\"";
        for (const auto& [known, name] : kImageKinds)
            if (known == image.kind) out += name;
        out += "\",\"recno\":";
        appendJsonNumber(out, image.recno);
        out += ",\"values\":";
        appendRecord(out, image.values);
        out += '}';
    }
    out += ']';
}

std::optional<std::vector<TableImage>> imagesOf(const QJsonArray& array) {
    std::vector<TableImage> images;
    for (const QJsonValue& item : array) {
        const QJsonObject object = item.toObject();
        const auto* kind =
            std::find_if(std::begin(kImageKinds), std::end(kImageKinds), [&](const auto& known) {
                return object.value("kind").toString() == QLatin1String(known.second);
            });
        if (kind == std::end(kImageKinds) || !object.value("table").isString()) return std::nullopt;
        images.push_back({object.value("table").toString(), kind->first, object.value("recno").toInt(),
                          recordOf(object.value("values").toArray())});
    }
    return images;
}

bool sameColumns(const RecordValues& a, const RecordValues& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.first == y.first; });
}

// A record as its values in column order, the column names ahead of them only when they
// differ from the record before: a line's records mostly share their columns, and each
// byte of the journal is synced with the line.
void appendRow(QByteArray& out, const RecordValues& record, const RecordValues* previous) {
    if (!previous || !sameColumns(record, *previous)) {
        out += ",\"columns\":[";
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i > 0) out += ',';
            appendJsonString(out, record[i].first);
        }
        out += ']';
    }
    out += ",\"row\":[";
    for (qsizetype i = 0; i < record.size(); ++i) {
        if (i > 0) out += ',';
        appendValue(out, record[i].second);
    }
    out += ']';
}

// The record of `object`: column and value pairs, or a row under its columns (or the
// previous record's, kept in `columns`); nullopt when it is neither.
std::optional<RecordValues> recordIn(const QJsonObject& object, QStringList& columns) {
    if (!object.contains("row")) return recordOf(object.value("values").toArray());
    if (object.contains("columns")) {
        columns.clear();
        for (const QJsonValue& name : object.value("columns").toArray()) {
            if (!name.isString()) return std::nullopt;
            columns << name.toString();
        }
    }
    const QJsonArray row = object.value("row").toArray();
    if (row.size() != columns.size()) return std::nullopt;
    RecordValues record;
    record.reserve(row.size());
    for (qsizetype i = 0; i < row.size(); ++i)
        record.append({columns[i], fromJson(row.at(i))});
    return record;
}

void appendWork(QByteArray& out, const LineWork& work) {
    out += "{\"records\":[";
    for (std::size_t i = 0; i < work.records.size(); ++i) {
        out += i == 0 ? "{\"table\":" : ",{\"table\":";
        appendJsonString(out, work.records[i].table);
        appendRow(out, work.records[i].values, i == 0 ? nullptr : &work.records[i - 1].values);
        out += '}';
    }
    out += "],\"steps\":[";
    bool first = true;
    for (const LocalStep step : work.steps)
        for (const auto& [known, name] : kStepNames)
            if (known == step) {
                out += first ? "\"" : ",\"";
                out += name;
                out += '"';
                first = false;
            }
    out += "],\"type\":";
    appendJsonString(out, work.type);
    out += ",\"sno\":";
    appendJsonNumber(out, work.sno);
    out += ",\"m3\":";
    appendJsonNumber(out, work.m3);
    out += ",\"amounts\":[";
    for (std::size_t i = 0; i < work.amounts.values.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonNumber(out, work.amounts.values[i]);
    }
    out += "],\"uncertain\":";
    out += work.mayBeStored ? "true" : "false";
    out += ",\"counts before\":[";
    for (std::size_t i = 0; i < work.countsBefore.size(); ++i) {
        if (i > 0) out += ',';
        appendJsonNumber(out, static_cast<double>(work.countsBefore[i]));
    }
    out += "],\"mark\":";
    appendJsonString(out, work.mark);
    out += ",\"images\":";
    appendImages(out, work.images);
    out += '}';
}

// Empty when the object is no work of ours.
std::optional<LineWork> workOf(const QJsonObject& object) {
    LineWork work;
    QStringList columns;
    for (const QJsonValue& item : object.value("records").toArray()) {
        const QJsonObject record = item.toObject();
        if (!record.value("table").isString()) return std::nullopt;
        std::optional<RecordValues> values = recordIn(record, columns);
        if (!values) return std::nullopt;
        work.records.push_back({record.value("table").toString(), std::move(*values)});
    }
    for (const QJsonValue& item : object.value("steps").toArray()) {
        const auto* known = std::find_if(std::begin(kStepNames), std::end(kStepNames), [&](const auto& step) {
            return item.toString() == QLatin1String(step.second);
        });
        if (known == std::end(kStepNames)) return std::nullopt;
        work.steps.push_back(known->first);
    }
    work.type = object.value("type").toString();
    work.sno = object.value("sno").toDouble();
    work.m3 = object.value("m3").toDouble();
    work.mayBeStored = object.value("uncertain").toBool();
    for (const QJsonValue& item : object.value("counts before").toArray())
        work.countsBefore.push_back(static_cast<qint64>(item.toDouble()));
    work.mark = object.value("mark").toString();
    std::optional<std::vector<TableImage>> images = imagesOf(object.value("images").toArray());
    if (!images) return std::nullopt;
    work.images = std::move(*images);
    const QJsonArray amounts = object.value("amounts").toArray();
    for (std::size_t i = 0; i < kMaterialCount && i < static_cast<std::size_t>(amounts.size()); ++i)
        work.amounts.values[i] = amounts.at(static_cast<qsizetype>(i)).toDouble();
    return work;
}

// One entry of the file; the first form of the file kept one record (already printed and
// totalled) per entry, or a line under an empty table name. Empty when it is neither.
std::optional<RecordSpool::Entry> entryOf(const QJsonValue& item) {
    if (!item.isObject()) return std::nullopt;
    const QJsonObject object = item.toObject();
    if (!object.value("line").isString()) return std::nullopt;
    RecordSpool::Entry entry{object.value("line").toString().toLatin1(), std::nullopt};
    entry.id = object.value("id").toString();
    entry.received = QDateTime::fromString(object.value("received").toString(), Qt::ISODateWithMs);
    entry.printed = object.value("printed").toBool(true);
    entry.refusals = object.value("refusals").toInt();
    entry.refusal = object.value("refusal").toString();
    entry.printText = object.value("print").toString().toLatin1();
    // A capture text left out is the printer's text: the two are mostly the same.
    entry.captureText = object.value(object.contains("capture") ? "capture" : "print").toString().toLatin1();
    entry.captureDay = QDate::fromString(object.value("capture day").toString(), Qt::ISODate);
    entry.captureAt = static_cast<qint64>(object.value("capture at").toDouble(-1));
    if (object.contains("work")) {
        entry.work = workOf(object.value("work").toObject());
        if (!entry.work) return std::nullopt;
    } else if (object.contains("table")) {
        const QString table = object.value("table").toString();
        if (!table.isEmpty()) entry.work = LineWork{{{table, recordOf(object.value("record").toArray())}}};
    }
    return entry;
}

// "pipeline_spool.json" → "pipeline_spool-unreadable-20261221-050100.json", numbered when taken.
QString setAsideName(const QString& path, const QDateTime& now) {
    const QFileInfo file(path);
    const QString stem = file.absolutePath() + u'/' + file.completeBaseName() +
                         QStringLiteral("-unreadable-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + u'.' + file.suffix();
    // The first name taken leads to "-2", then "-3", so a file set aside within the same second is
    // not overwritten.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.").arg(n) + file.suffix();
    return name;
}

// An entry and the number the file's records know it by.
struct Numbered {
    qint64 number = 0;
    RecordSpool::Entry entry;
};

// The form before the log: one JSON array of entries, written whole.
std::optional<std::vector<Numbered>> arrayEntries(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    std::vector<Numbered> entries;
    for (const QJsonValue& item : document.array()) {
        std::optional<RecordSpool::Entry> entry = entryOf(item);
        if (!entry) return std::nullopt;
        entries.push_back({static_cast<qint64>(entries.size()) + 1, std::move(*entry)});
    }
    return entries;
}

std::optional<qint64> numberOf(const QJsonValue& value) {
    if (!value.isDouble() || value.toDouble() != std::floor(value.toDouble())) return std::nullopt;
    return value.toInteger();
}

// One record of the log applied: entries done (dropped), then an entry put or amended.
bool applyRecord(const QByteArray& line, std::vector<Numbered>& entries) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject record = document.object();
    const auto find = [&entries](qint64 number) {
        return std::find_if(entries.begin(), entries.end(),
                            [number](const Numbered& entry) { return entry.number == number; });
    };
    const bool puts = record.contains("put"), amends = record.contains("amend");
    if (!puts && !amends && !record.contains("done")) return false;
    if (record.contains("done")) {
        if (!record.value("done").isArray()) return false;
        for (const QJsonValue& item : record.value("done").toArray()) {
            const std::optional<qint64> number = numberOf(item);
            if (!number) return false;
            const auto found = find(*number);
            if (found == entries.end()) return false;
            entries.erase(found);
        }
    }
    if (!puts && !amends) return true;
    if (puts && amends) return false;
    const std::optional<qint64> number = numberOf(record.value(puts ? "put" : "amend"));
    std::optional<RecordSpool::Entry> entry = entryOf(record);
    if (!number || !entry) return false;
    const auto found = find(*number);
    if (puts != (found == entries.end())) return false;
    if (puts)
        entries.push_back({*number, std::move(*entry)});
    else
        found->entry = std::move(*entry);
    return true;
}

// The log, record by record. Its last line is the one a crash may have torn (every append
// is one line, synced before anything is done with it): without its line end, or when it
// does not read as a record, it is left out. A bad line before it makes the file unreadable.
std::optional<std::vector<Numbered>> logEntries(const QByteArray& bytes) {
    std::vector<Numbered> entries;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0) break; // torn: no line end
        const bool last = end + 1 == bytes.size();
        std::vector<Numbered> applied = last ? entries : std::vector<Numbered>();
        if (!applyRecord(bytes.sliced(at, end - at), last ? applied : entries)) {
            if (last) break;
            return std::nullopt;
        }
        if (last) entries = std::move(applied);
        at = end + 1;
    }
    return entries;
}

} // namespace

QString tableImagesText(const std::vector<TableImage>& images) {
    QByteArray text;
    appendImages(text, images);
    return QString::fromUtf8(text);
}

std::optional<std::vector<TableImage>> tableImagesOf(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    return imagesOf(document.array());
}

RecordSpool::RecordSpool(QString path, const QDateTime& now, qint64 rewriteAt)
    : m_path(std::move(path)), m_rewriteAt(rewriteAt) {
    load(now);
}

void RecordSpool::load(const QDateTime& now) {
    QFile file(m_path);
    if (!file.exists()) return;
    std::optional<std::vector<Numbered>> entries;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        entries = bytes.trimmed().startsWith('[') ? arrayEntries(bytes) : logEntries(bytes);
    }
    file.close();
    if (entries) {
        for (Numbered& entry : *entries) {
            m_slots.push_back({entry.number, true, false, {}});
            m_nextNumber = std::max(m_nextNumber, entry.number + 1);
            m_entries.push_back(std::move(entry.entry));
        }
        return;
    }
    // Kept as it is for a look; what it held may still be read out of it by hand.
    m_setAside = setAsideName(m_path, now);
    if (!file.rename(m_setAside))
        m_saveError = QStringLiteral("%1: 옮길 수 없습니다 (%2)").arg(m_path, file.errorString());
}

void RecordSpool::add(Entry entry) {
    m_slots.push_back({m_nextNumber++, false, false, {}});
    m_entries.push_back(std::move(entry));
    save();
}

void RecordSpool::replace(std::size_t index, Entry entry) {
    amend(index, std::move(entry));
    save();
}

void RecordSpool::amend(std::size_t index, Entry entry) {
    // An entry stored in vain comes back as it was: the file needs nothing new.
    if (m_entries.at(index) == entry) return;
    m_entries[index] = std::move(entry);
    m_slots[index].amended = true;
    m_slots[index].body.clear();
}

void RecordSpool::erase(std::size_t index) {
    if (m_slots.at(index).inFile) m_done.push_back(m_slots[index].number);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecordSpool::dropLater(std::size_t index) {
    erase(index);
}

void RecordSpool::drop(std::size_t index) {
    erase(index);
    save();
}

void RecordSpool::flush() {
    save();
}

bool RecordSpool::holdsWholeLine() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry& entry) { return entry.waitsWhole(); });
}

bool RecordSpool::trySave() {
    if (!m_saveError.isEmpty() || !m_done.empty()) save();
    return m_saveError.isEmpty();
}

const QByteArray& RecordSpool::bodyOf(std::size_t index) {
    Slot& slot = m_slots[index];
    if (slot.body.isEmpty()) slot.body = textOf(m_entries[index]);
    return slot.body;
}

// One record the file lacks goes in with one append, the entries done riding along; more
// (after a failed write) or a file grown past its bound make a rewrite.
void RecordSpool::save() {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].inFile || m_slots[i].amended) changed.push_back(i);
    if (m_rewrite) {
        if (m_entries.empty() && !QFileInfo::exists(m_path)) {
            m_done.clear();
            m_saveError.clear();
            return;
        }
        rewrite();
        return;
    }
    if (changed.empty() && m_done.empty()) {
        m_saveError.clear();
        return;
    }
    if (changed.size() > 1 || !m_log.isOpen() || grownPastBound()) {
        rewrite();
        return;
    }
    QByteArray record = "{";
    if (!m_done.empty()) {
        record += "\"done\":[";
        for (std::size_t i = 0; i < m_done.size(); ++i)
            record += (i == 0 ? "" : ",") + QByteArray::number(m_done[i]);
        record += ']';
    }
    if (changed.empty()) {
        record += '}';
    } else {
        const std::size_t i = changed.front();
        if (!m_done.empty()) record += ',';
        record +=
            (m_slots[i].inFile ? "\"amend\":" : "\"put\":") + QByteArray::number(m_slots[i].number) + ',';
        record += QByteArrayView(bodyOf(i)).sliced(1);
    }
    record += '\n';
    m_saveError = m_log.append(record);
    if (!m_saveError.isEmpty()) {
        // Cut back, the file holds what it held; else only a rewrite makes it whole again.
        if (!m_log.wasCutBack()) m_rewrite = true;
        return;
    }
    m_done.clear();
    if (!changed.empty()) m_slots[changed.front()].inFile = true, m_slots[changed.front()].amended = false;
}

// Past the bound, and mostly records of entries long done.
bool RecordSpool::grownPastBound() {
    if (m_log.size() <= m_rewriteAt) return false;
    qint64 live = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i)
        live += bodyOf(i).size();
    return m_log.size() > 2 * live;
}

// The live entries only, each put by one record; written whole (checked, synced, renamed),
// so that a failure leaves the old file.
void RecordSpool::rewrite() {
    m_rewrite = true;
    m_log.close();
    QByteArray file;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        file += "{\"put\":" + QByteArray::number(m_slots[i].number) + ',';
        file += QByteArrayView(bodyOf(i)).sliced(1);
        file += '\n';
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_saveError = localtable::writeWholeFile(m_path, file);
    if (!m_saveError.isEmpty()) return;
    m_done.clear();
    for (Slot& slot : m_slots)
        slot.inFile = true, slot.amended = false;
    // Written whole: should it not open to append, the next change rewrites it again.
    m_rewrite = !m_log.open(m_path).isEmpty();
}

QByteArray RecordSpool::textOf(const Entry& entry) {
    QByteArray text = "{\"line\":";
    text.reserve(1024);
    appendJsonLatin1(text, entry.line);
    if (entry.work) {
        text += ",\"work\":";
        appendWork(text, *entry.work);
    }
    if (!entry.id.isEmpty()) {
        text += ",\"id\":";
        appendJsonString(text, entry.id);
    }
    if (entry.received.isValid()) {
        text += ",\"received\":";
        appendJsonString(text, entry.received.toString(Qt::ISODateWithMs));
    }
    if (entry.refusals > 0) {
        text += ",\"refusals\":";
        appendJsonNumber(text, entry.refusals);
        text += ",\"refusal\":";
        appendJsonString(text, entry.refusal);
    }
    if (!entry.printed) {
        text += ",\"printed\":false,\"print\":";
        appendJsonLatin1(text, entry.printText);
        if (entry.captureText != entry.printText) {
            text += ",\"capture\":";
            appendJsonLatin1(text, entry.captureText);
        }
        text += ",\"capture day\":";
        appendJsonString(text, entry.captureDay.toString(Qt::ISODate));
        text += ",\"capture at\":";
        appendJsonNumber(text, static_cast<double>(entry.captureAt));
    }
    text += '}';
    return text;
}

} // namespace tovrel::printpipe
