/*
 * Turns the product's columns, values and queries into plain C++ values and SQL text for raw
 * database APIs. A select and its layout are built from the same list of names, so a column's
 * position in the result is also its index in the layout: daySelect goes with dayQuery,
 * writtenSelect with writtenQuery. Changing the names on one side alone would put values into the
 * wrong slots.
 */
#include "common/plain_rows.h"

#include "qc/batch_row.h"
#include "qc/truck_row.h"
#include "shell/schema.h"

namespace tovrel::bench {

namespace {

// Texts and numbers are counted separately: text, number, text gives slots 0, 0, 1. Each name has
// to be a BatchRow column, as its index goes straight into the column list.
PlainLayout layoutOf(const QStringList& names) {
    PlainLayout layout;
    int texts = 0;
    int numbers = 0;
    for (const QString& name : names) {
        const auto& field =
            qc::BatchRow::columns()[static_cast<std::size_t>(qc::BatchRow::columnIndex(name))].field;
        // Whatever is not a number counts as text, dates included.
        const bool text = field.type != localtable::FieldType::Number;
        layout.isText.push_back(text);
        layout.slot.push_back(text ? texts++ : numbers++);
    }
    return layout;
}

// Both the select and the layout of the written data take their names from here, so leaving out
// bcnt keeps them aligned.
QStringList writtenNames() {
    QStringList names = qc::BatchRow::columnNames();
    names.removeAll(QStringLiteral("bcnt"));
    return names;
}

// 'p' and 'o' differ in their markers only; quoting is PostgreSQL's for both.
db::Dialect dialectOf(char dialect) {
    return dialect == 's' ? db::Dialect::Sqlite : db::Dialect::PostgreSql;
}

QString selectList(db::Dialect dialect, const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted << db::quoteIdentifier(dialect, name);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

PlainLayout PlainLayout::ofKinds(const std::vector<bool>& isText) {
    PlainLayout layout;
    int texts = 0;
    int numbers = 0;
    for (const bool text : isText) {
        layout.isText.push_back(text);
        layout.slot.push_back(text ? texts++ : numbers++);
    }
    return layout;
}

PlainParameter plainParameter(const QVariant& value) {
    // The null test comes first, since a null number would otherwise convert to 0.
    if (value.isNull()) return std::monostate{};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

std::vector<PlainParameter> plainParameters(const QVariantList& values) {
    std::vector<PlainParameter> parameters;
    for (const QVariant& value : values)
        parameters.push_back(plainParameter(value));
    return parameters;
}

std::vector<std::vector<PlainParameter>> plainFieldValues(std::span<const qc::TruckRow> trucks) {
    const int fields = static_cast<int>(qc::TruckRow::fields().size());
    std::vector<std::vector<PlainParameter>> rows;
    for (const qc::TruckRow& truck : trucks) {
        // The reference is used only until the next emplace_back, which may move the rows.
        std::vector<PlainParameter>& values = rows.emplace_back();
        for (int f = 0; f < fields; ++f)
            values.push_back(plainParameter(truck.value(f)));
    }
    return rows;
}

// "a = ? and b = ?" becomes "a = $1 and b = $2". Quoted text is not recognised, so a question mark
// inside a literal would be numbered too.
std::string numberedMarkers(const QString& sql) {
    QString numbered;
    int marker = 0;
    for (const QChar c : sql)
        numbered += c == u'?' ? QStringLiteral("$%1").arg(++marker) : QString(c);
    return numbered.toStdString();
}

PlainLayout PlainLayout::dayQuery() {
    return layoutOf(qc::BatchRow::columnNames());
}

PlainLayout PlainLayout::writtenQuery() {
    return layoutOf(writtenNames());
}

std::string daySelect(char dialect) {
    const db::Dialect d = dialectOf(dialect);
    // Carries the whole middle of the condition, so the day is bound first and bp second.
    const QString placeholders =
        dialect == 'p' ? QStringLiteral("$1 and bp = $2") : QStringLiteral("? and bp = ?");
    // The texts are filled in by one arg call, so nothing inserted is searched again for %
    // markers.
    return QStringLiteral("select %1 from ds1000000 where %2 = %3 and gubun = 1 order by %4")
        .arg(selectList(d, qc::BatchRow::columnNames()), db::quoteIdentifier(d, QStringLiteral("date")),
             placeholders, db::quoteIdentifier(d, QStringLiteral("time")))
        .toStdString();
}

// Takes one parameter, bp. The newest day comes first, but times run upwards within a day.
std::string writtenSelect(char dialect) {
    const db::Dialect d = dialectOf(dialect);
    const QString placeholder = dialect == 'p' ? QStringLiteral("$1") : QStringLiteral("?");
    return QStringLiteral("select %1 from %2 where bp = %3 and gubun = 1 order by %4 desc, %5")
        .arg(selectList(d, writtenNames()), writtenCopyTable(d, {}), placeholder,
             db::quoteIdentifier(d, QStringLiteral("date")), db::quoteIdentifier(d, QStringLiteral("time")))
        .toStdString();
}

} // namespace tovrel::bench
