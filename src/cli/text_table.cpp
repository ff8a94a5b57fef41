/*
 * Turns a grid model into lists of cell texts, and those into aligned terminal text or CSV.
 * gridLines takes the texts out of the model, and both formatters work on its result, so neither
 * touches the model. printLine stands apart and writes one finished line.
 */
#include "cli/text_table.h"

#include "platform/text/csv_field.h"

#include <cstdio>

namespace tovrel {
namespace {

// Counts terminal columns, not characters: "배합 A" is 2 + 2 + 1 + 1 = 6.
int displayWidth(const QString& text) {
    int width = 0;
    for (const QChar c : text)
        width += c.script() == QChar::Script_Hangul || c.script() == QChar::Script_Han ? 2 : 1;
    return width;
}

} // namespace

void printLine(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}

std::vector<QStringList> gridLines(const QAbstractItemModel& grid) {
    const int columns = grid.columnCount();
    // The one empty line made here takes the captions, so a grid without rows still gives its
    // header.
    std::vector<QStringList> lines(1);
    for (int c = 0; c < columns; ++c)
        lines[0].append(grid.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    for (int r = 0; r < grid.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(grid.data(grid.index(r, c), Qt::DisplayRole).toString());
        lines.push_back(cells);
    }
    return lines;
}

QStringList alignedLines(const std::vector<QStringList>& lines) {
    std::vector<int> widths;
    for (const QStringList& cells : lines) {
        // Lines may differ in length; the widths grow to the longest and a shorter line does not
        // cut them back.
        widths.resize(std::max(widths.size(), static_cast<std::size_t>(cells.size())), 0);
        for (int c = 0; c < cells.size(); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], displayWidth(cells[c]));
    }
    QStringList out;
    for (const QStringList& cells : lines) {
        QString line;
        for (int c = 0; c < cells.size(); ++c) {
            const QString& cell = cells[c];
            if (c > 0) line += QStringLiteral("  ");
            // The padding goes by display width: in a column 6 wide, "배합" takes 4 and gets 2
            // blanks.
            line += cell + QString(widths[static_cast<std::size_t>(c)] - displayWidth(cell), u' ');
        }
        out << line.trimmed();
    }
    return out;
}

QStringList csvLines(const std::vector<QStringList>& lines) {
    QStringList out;
    for (const QStringList& cells : lines) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << csvField(cell.trimmed());
        out << fields.join(u',');
    }
    return out;
}

} // namespace tovrel
