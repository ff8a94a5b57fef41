#include "printpipe/record_spool.h"

#include "platform/core/located_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>

namespace tovrel::printpipe {
namespace {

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
QString lineText(const QByteArray& line) { return QString::fromLatin1(line); }

} // namespace

RecordSpool::RecordSpool(QString path) : m_path(std::move(path)) {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& item : entries) {
        const QJsonObject object = item.toObject();
        Entry entry{object.value("line").toString().toLatin1(), object.value("table").toString(), {}};
        for (const QJsonValue& pair : object.value("record").toArray())
            entry.record.append({pair.toArray().at(0).toString(), fromJson(pair.toArray().at(1))});
        m_entries.push_back(std::move(entry));
    }
}

void RecordSpool::addRecord(const QByteArray& line, const QString& table, const RecordValues& record) {
    m_entries.push_back({line, table, record});
    save();
}

void RecordSpool::addLine(const QByteArray& line) {
    m_entries.push_back({line, {}, {}});
    save();
}

int RecordSpool::waitingLines() const {
    QSet<QByteArray> lines;
    for (const Entry& entry : m_entries) lines.insert(entry.line);
    return static_cast<int>(lines.size());
}

bool RecordSpool::retry(const std::function<bool(const Entry&)>& store) {
    const std::size_t waiting = m_entries.size();
    std::size_t stored = 0;
    while (stored < waiting) {
        const Entry entry = m_entries[stored];
        if (!store(entry)) break;
        ++stored;
    }
    if (stored == 0) return isEmpty();
    m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(stored));
    save();
    return isEmpty();
}

void RecordSpool::save() const {
    QJsonArray entries;
    for (const Entry& entry : m_entries) {
        QJsonArray record;
        for (const auto& [column, value] : entry.record) record.append(QJsonArray{column, toJson(value)});
        entries.append(QJsonObject{{"line", lineText(entry.line)}, {"table", entry.table}, {"record", record}});
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        throw LocatedError(1, QStringLiteral("cannot write the spool file %1: %2").arg(m_path, file.errorString()));
}

} // namespace tovrel::printpipe
