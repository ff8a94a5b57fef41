#include "printpipe/record_spool.h"

#include "platform/localtable/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace tovrel::printpipe {
namespace {

// The names the local table steps have in the file.
const std::pair<LocalStep, const char*> kStepNames[] = {
    {LocalStep::AddToShab, "shab"},     {LocalStep::AddToHab, "hab"},
    {LocalStep::AddToDayhab, "dayhab"}, {LocalStep::ResetDayhab, "reset dayhab"},
    {LocalStep::EmptyHab, "empty hab"}, {LocalStep::AppendDayRecord, "day record"}};

// Values keep their kind through the file: numbers, texts and dates.
QJsonValue toJson(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QJsonObject{{"date", value.toDate().toString(Qt::ISODate)}};
    case QMetaType::QString:
        return value.toString();
    case QMetaType::UnknownType:
        return QJsonValue::Null;
    default:
        return value.toDouble();
    }
}

QVariant fromJson(const QJsonValue& value) {
    if (value.isObject()) return QDate::fromString(value.toObject().value("date").toString(), Qt::ISODate);
    if (value.isString()) return value.toString();
    if (value.isDouble()) return value.toDouble();
    return {};
}

// The line's bytes one to one as characters, so code page 949 text passes unchanged.
QString lineText(const QByteArray& line) {
    return QString::fromLatin1(line);
}

QJsonArray recordJson(const RecordValues& record) {
    QJsonArray values;
    for (const auto& [column, value] : record)
        values.append(QJsonArray{column, toJson(value)});
    return values;
}

RecordValues recordOf(const QJsonArray& values) {
    RecordValues record;
    for (const QJsonValue& pair : values)
        record.append({pair.toArray().at(0).toString(), fromJson(pair.toArray().at(1))});
    return record;
}

QJsonArray countsJson(const std::vector<qint64>& counts) {
    QJsonArray array;
    for (const qint64 count : counts)
        array.append(static_cast<double>(count));
    return array;
}

const std::pair<TableImage::Kind, const char*> kImageKinds[] = {{TableImage::Kind::SetRecord, "record"},
                                                                {TableImage::Kind::Empty, "empty"},
                                                                {TableImage::Kind::AtLeast, "at least"}};

QJsonArray imagesJson(const std::vector<TableImage>& images) {
    QJsonArray array;
    for (const TableImage& image : images) {
        QString kind;
        for (const auto& [known, name] : kImageKinds)
            if (known == image.kind) kind = QLatin1String(name);
        array.append(QJsonObject{{"table", image.table},
                                 {"kind", kind},
                                 {"recno", image.recno},
                                 {"values", recordJson(image.values)}});
    }
    return array;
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

QJsonObject workJson(const LineWork& work) {
    QJsonArray records;
    for (const TableRecord& record : work.records)
        records.append(QJsonObject{{"table", record.table}, {"values", recordJson(record.values)}});
    QJsonArray steps;
    for (const LocalStep step : work.steps)
        for (const auto& [known, name] : kStepNames)
            if (known == step) steps.append(QLatin1String(name));
    QJsonArray amounts;
    for (const double amount : work.amounts.values)
        amounts.append(amount);
    return {{"records", records},
            {"steps", steps},
            {"type", work.type},
            {"sno", work.sno},
            {"m3", work.m3},
            {"amounts", amounts},
            {"uncertain", work.mayBeStored},
            {"counts before", countsJson(work.countsBefore)},
            {"mark", work.mark},
            {"images", imagesJson(work.images)}};
}

// Empty when the object is no work of ours.
std::optional<LineWork> workOf(const QJsonObject& object) {
    LineWork work;
    for (const QJsonValue& item : object.value("records").toArray()) {
        const QJsonObject record = item.toObject();
        if (!record.value("table").isString()) return std::nullopt;
        work.records.push_back(
            {record.value("table").toString(), recordOf(record.value("values").toArray())});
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
    entry.captureText = object.value("capture").toString().toLatin1();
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
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1.").arg(n) + file.suffix();
    return name;
}

} // namespace

QString tableImagesText(const std::vector<TableImage>& images) {
    return QString::fromUtf8(QJsonDocument(imagesJson(images)).toJson(QJsonDocument::Compact));
}

std::optional<std::vector<TableImage>> tableImagesOf(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    return imagesOf(document.array());
}

RecordSpool::RecordSpool(QString path, const QDateTime& now) : m_path(std::move(path)) {
    load(now);
}

void RecordSpool::load(const QDateTime& now) {
    QFile file(m_path);
    if (!file.exists()) return;
    std::vector<Entry> entries;
    bool readable = file.open(QIODevice::ReadOnly);
    if (readable) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        readable = error.error == QJsonParseError::NoError && document.isArray();
        for (const QJsonValue& item : document.array()) {
            std::optional<Entry> entry = entryOf(item);
            if (!entry) {
                readable = false;
                break;
            }
            entries.push_back(std::move(*entry));
        }
    }
    file.close();
    if (readable) {
        m_entries = std::move(entries);
        for (const Entry& entry : m_entries)
            m_texts.push_back(textOf(entry));
        return;
    }
    // Kept as it is for a look; what it held may still be read out of it by hand.
    m_setAside = setAsideName(m_path, now);
    if (!file.rename(m_setAside))
        m_saveError = QStringLiteral("%1: 옮길 수 없습니다 (%2)").arg(m_path, file.errorString());
}

void RecordSpool::add(Entry entry) {
    m_texts.push_back(textOf(entry));
    m_entries.push_back(std::move(entry));
    save();
}

void RecordSpool::replace(std::size_t index, Entry entry) {
    m_texts.at(index) = textOf(entry);
    m_entries.at(index) = std::move(entry);
    save();
}

void RecordSpool::amend(std::size_t index, Entry entry) {
    // Made into text only should it reach the file: an amended entry is mostly dropped first.
    m_texts.at(index).clear();
    m_entries.at(index) = std::move(entry);
}

void RecordSpool::dropLater(std::size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(index));
    m_behind = true;
}

void RecordSpool::flush() {
    if (m_behind) save();
}

void RecordSpool::drop(std::size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    m_texts.erase(m_texts.begin() + static_cast<std::ptrdiff_t>(index));
    save();
}

bool RecordSpool::holdsWholeLine() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry& entry) { return entry.waitsWhole(); });
}

bool RecordSpool::trySave() {
    if (!m_saveError.isEmpty() || m_behind) save();
    return m_saveError.isEmpty();
}

QByteArray RecordSpool::textOf(const Entry& entry) {
    QJsonObject object{{"line", lineText(entry.line)}};
    if (entry.work) object.insert("work", workJson(*entry.work));
    if (!entry.id.isEmpty()) object.insert("id", entry.id);
    if (entry.received.isValid()) object.insert("received", entry.received.toString(Qt::ISODateWithMs));
    if (entry.refusals > 0) {
        object.insert("refusals", entry.refusals);
        object.insert("refusal", entry.refusal);
    }
    if (!entry.printed) {
        object.insert("printed", false);
        object.insert("print", lineText(entry.printText));
        object.insert("capture", lineText(entry.captureText));
        object.insert("capture day", entry.captureDay.toString(Qt::ISODate));
        object.insert("capture at", static_cast<double>(entry.captureAt));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The file is a JSON array with one entry per line of text, joined from the entries' texts
// made when they came in: a long spool is not turned into JSON anew at every change.
void RecordSpool::save() {
    QByteArray file = "[";
    qsizetype size = 2;
    for (std::size_t i = 0; i < m_texts.size(); ++i) {
        if (m_texts[i].isEmpty()) m_texts[i] = textOf(m_entries[i]);
        size += m_texts[i].size() + 2;
    }
    file.reserve(size);
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        file += (i == 0 ? "\n" : ",\n") + m_texts[i];
    file += "\n]\n";
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_saveError = localtable::writeWholeFile(m_path, file);
    if (m_saveError.isEmpty()) m_behind = false;
}

} // namespace tovrel::printpipe
