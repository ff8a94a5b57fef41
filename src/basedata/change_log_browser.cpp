/*
 * Reads the change log by a filter, holds the rows in a table model and writes the same rows to a
 * workbook. query fills m_model and keeps the filter in m_shown; exportShown takes both from
 * there, so the file and its title match the last query even when the filter fields have been
 * changed since. The context's dialogs and clock are references and have to outlive the browser.
 */
#include "basedata/change_log_browser.h"

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_workbook.h"

#include <QDir>

namespace tovrel::basedata {

void ChangeLogModel::setEntries(std::vector<ChangeLogEntry> entries) {
    // The reset pair makes attached views drop their indexes and read the row count again; the
    // entries are replaced only between the two calls.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int ChangeLogModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int ChangeLogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(changeLogCaptions().size());
}

QVariant ChangeLogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    // The tooltip gives the same text as the cell, so a value cut off by a narrow column can still
    // be read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    return changeLogRow(m_entries[static_cast<std::size_t>(index.row())]).at(index.column());
}

QVariant ChangeLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Rows are numbered from 1 for the reader, while sections count from 0.
    if (orientation == Qt::Vertical) return section + 1;
    const QStringList captions = changeLogCaptions();
    return section >= 0 && section < captions.size() ? QVariant(captions.at(section)) : QVariant();
}

ChangeLogBrowser::ChangeLogBrowser(ChangeLogContext context) : m_ctx(std::move(context)) {}

QStringList ChangeLogBrowser::tables() {
    const std::optional<db::Connection> qc = m_ctx.qc();
    if (!qc) return {};
    try {
        return loggedTables(*qc);
    } catch (const db::DbException&) {
        return {}; // the query that follows says why
    }
}

bool ChangeLogBrowser::query(const ChangeLogFilter& filter) {
    // Emptied before the checks, so that a failed query leaves no rows of an earlier filter under
    // the new one.
    m_model.setEntries({});
    m_shown = filter;
    // A range with an open end passes, and so does a single day, where both dates are equal.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        m_ctx.dialogs.message(QStringLiteral("시작일이 종료일보다 늦습니다."), kCaption, Icon::Exclamation);
        return false;
    }
    const std::optional<db::Connection> qc = m_ctx.qc();
    if (!qc) {
        m_ctx.dialogs.message(QStringLiteral("QC 데이터베이스에 연결할 수 없어 변경 기록을 읽지 못했습니다."),
                              kCaption, Icon::Stop);
        return false;
    }
    try {
        m_model.setEntries(readChangeLog(*qc, filter));
    } catch (const db::DbException& failure) {
        m_ctx.dialogs.message(failure.sevenLineText(), kCaption, Icon::Stop);
        return false;
    }
    return true;
}

// With a start of 2024-03-01, no end date, no table and the key " recno=1 ", the text is: 변경 기록
// 2024.03.01 ~ …, 키 "recno=1".
QString ChangeLogBrowser::filterText(const ChangeLogFilter& filter) {
    const auto day = [](const QDate& date) {
        return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QStringLiteral("…");
    };
    QString text = QStringLiteral("변경 기록 %1 ~ %2").arg(day(filter.from), day(filter.to));
    if (!filter.table.isEmpty()) text += QStringLiteral(", 테이블 ") + filter.table;
    if (!filter.key.trimmed().isEmpty()) text += QStringLiteral(", 키 \"%1\"").arg(filter.key.trimmed());
    return text;
}

QString ChangeLogBrowser::exportShown() {
    if (m_model.entries().empty()) {
        m_ctx.dialogs.message(QStringLiteral("내보낼 변경 기록이 없습니다."), kCaption, Icon::Exclamation);
        return {};
    }
    // The time goes down to the second, so exports made in different seconds get names of their
    // own.
    const QString name =
        QStringLiteral("변경기록_") + m_ctx.clock.now().toString(QStringLiteral("yyyyMMdd_HHmmss")) + ".xlsx";
    const QString path = QDir(m_ctx.exportFolder).filePath(name);
    try {
        if (!QDir().mkpath(m_ctx.exportFolder))
            throw xlsx::XlsxError(QStringLiteral("폴더를 만들 수 없습니다: ") +
                                  QDir::toNativeSeparators(m_ctx.exportFolder));
        writeChangeLogWorkbook(m_model.entries(), filterText(m_shown), path);
    } catch (const LocatedError& failure) {
        m_ctx.dialogs.message(failure.message(), kCaption, Icon::Stop);
        return {};
    }
    m_ctx.dialogs.message(QStringLiteral("%1건을 저장했습니다.\r%2")
                              .arg(m_model.entries().size())
                              .arg(QDir::toNativeSeparators(path)),
                          kCaption, Icon::Information);
    return path;
}

void writeChangeLogWorkbook(const std::vector<ChangeLogEntry>& entries, const QString& title,
                            const QString& path) {
    xlsx::XlsxWorkbook book(kChangeLogTemplate);
    xlsx::Worksheet& sheet = book.firstSheet();
    sheet.setText(1, 1, title);
    const QStringList captions = changeLogCaptions();
    for (int column = 0; column < captions.size(); ++column)
        sheet.setText(2, column + 1, captions.at(column));
    // Row 1 holds the title and row 2 the captions, so entries start at row 3: ten entries fill
    // rows 3 to 12. The sheet counts columns from 1, hence column + 1.
    int row = 3;
    for (const ChangeLogEntry& entry : entries) {
        const QStringList cells = changeLogRow(entry);
        for (int column = 0; column < cells.size(); ++column)
            sheet.setText(row, column + 1, cells.at(column));
        ++row;
    }
    book.saveAs(path);
}

} // namespace tovrel::basedata
