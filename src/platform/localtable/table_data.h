#pragma once

#include "platform/localtable/field.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace tovrel::localtable {

// The records of a table in memory, exactly as the file holds them: one block of
// fixed-length records, each beginning with its deletion flag. Values are decoded only when
// read, so holding or copying a large table costs no per-cell allocation. Rows count from 0
// and include deleted ones; reading a row or field that does not exist throws TableError.
class TableData {
public:
    TableData() = default;
    explicit TableData(Layout layout) : m_layout(std::move(layout)) {}
    explicit TableData(std::vector<Field> fields) : m_layout(std::move(fields)) {}

    const Layout& layout() const { return m_layout; }
    int fieldIndex(QStringView name) const { return m_layout.require(name); }
    int rowCount() const { return m_rows; }

    // A new record of blanks (every number, date and logical null); returns its row.
    int appendBlank();
    // A new record from raw bytes of this layout's record length; returns its row.
    int appendRecord(QByteArrayView record);
    void reserve(int rows);
    void truncate(int rows);

    QVariant value(int row, int field) const;
    QVariant value(int row, QStringView name) const { return value(row, fieldIndex(name)); }
    // Text of any field as stored, trailing blanks dropped.
    QString text(int row, int field) const;
    // A number field's value (nullopt when blank); a text field's leading number.
    std::optional<double> number(int row, int field) const;
    QDate date(int row, int field) const;

    void setValue(int row, int field, const QVariant& value);
    void setValue(int row, QStringView name, const QVariant& value) {
        setValue(row, fieldIndex(name), value);
    }

    bool isDeleted(int row) const { return record(row)[0] == '*'; }
    void setDeleted(int row, bool deleted) { record(row)[0] = deleted ? '*' : ' '; }

    // The raw record: deletion flag, then the fields.
    QByteArrayView recordBytes(int row) const;
    void setRecordBytes(int row, QByteArrayView record);
    // Every record, deleted ones included, one after the other.
    QByteArrayView allRecordBytes() const {
        return QByteArrayView(m_records.constData(),
                              static_cast<qsizetype>(m_rows) * m_layout.recordLength());
    }
    const char* cell(int row, int field) const;

private:
    const char* record(int row) const;
    char* record(int row);
    void checkRow(int row) const;

    Layout m_layout;
    QByteArray m_records;
    int m_rows = 0;
};

// One record of a table as filters, orders and queries see it.
class RecordRef {
public:
    RecordRef(const TableData& data, int row) : m_data(&data), m_row(row) {}

    int row() const { return m_row; }
    const TableData& data() const { return *m_data; }
    QVariant value(int field) const { return m_data->value(m_row, field); }
    QVariant value(QStringView name) const { return m_data->value(m_row, name); }
    QString text(QStringView name) const { return m_data->text(m_row, m_data->fieldIndex(name)); }
    std::optional<double> number(QStringView name) const {
        return m_data->number(m_row, m_data->fieldIndex(name));
    }
    QDate date(QStringView name) const { return m_data->date(m_row, m_data->fieldIndex(name)); }

private:
    const TableData* m_data;
    int m_row;
};

// A condition on a record. It is called afresh at every read, so it may follow values that
// change later (capture them by reference).
using RecordPredicate = std::function<bool(const RecordRef&)>;

} // namespace tovrel::localtable
