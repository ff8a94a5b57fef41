#include "printpipe/totals_tables.h"

#include "platform/localtable/table.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"
#include "platform/paths/work_folder.h"
#include "platform/text/number_field.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <utility>
#include <vector>

namespace tovrel::printpipe {
namespace {

using localtable::Field;
using localtable::FieldType;
using localtable::OpenMode;
using localtable::Table;

// A sum column and the material whose amount it adds up.
using SumColumn = std::pair<const char16_t*, PrintMaterial>;

const std::vector<SumColumn>& shabSums() {
    static const std::vector<SumColumn> columns{
        {u"g1", PrintMaterial::G1},   {u"g2", PrintMaterial::G2},  {u"g3", PrintMaterial::G3},
        {u"g4", PrintMaterial::G4},   {u"s1", PrintMaterial::S1},  {u"s2", PrintMaterial::S2},
        {u"c1", PrintMaterial::C1},   {u"c2", PrintMaterial::C2},  {u"c3", PrintMaterial::C3},
        {u"w1", PrintMaterial::W1},   {u"w2", PrintMaterial::W2},  {u"ad1", PrintMaterial::AD1},
        {u"ad2", PrintMaterial::AD2}, {u"ad3", PrintMaterial::AD3}};
    return columns;
}

std::vector<SumColumn> habSums() {
    std::vector<SumColumn> columns = shabSums();
    columns.push_back({u"ad4", PrintMaterial::AD4});
    return columns;
}

const std::vector<SumColumn>& dayhabSums() {
    static const std::vector<SumColumn> columns{
        {u"hg1", PrintMaterial::G1},  {u"hg2", PrintMaterial::G2},  {u"hg3", PrintMaterial::G3},
        {u"hg4", PrintMaterial::G4},  {u"hs1", PrintMaterial::S1},  {u"hs2", PrintMaterial::S2},
        {u"hc1", PrintMaterial::C1},  {u"hc2", PrintMaterial::C2},  {u"hc3", PrintMaterial::C3},
        {u"hw1", PrintMaterial::W1},  {u"hw2", PrintMaterial::W2},  {u"ha1", PrintMaterial::AD1},
        {u"ha2", PrintMaterial::AD2}, {u"ha3", PrintMaterial::AD3}, {u"ha4", PrintMaterial::AD4}};
    return columns;
}

Field sumField(const QString& name) {
    return {name, FieldType::Number, 14, 2};
}

std::vector<Field> fieldsOf(std::vector<Field> leading, const QStringList& sums) {
    for (const QString& name : sums)
        leading.push_back(sumField(name));
    return leading;
}

QStringList namesOf(const std::vector<SumColumn>& columns) {
    QStringList names;
    for (const auto& column : columns)
        names << QString::fromUtf16(column.first);
    return names;
}

std::vector<Field> shabFields() {
    return fieldsOf({{"type", FieldType::Text, 12}, {"sno", FieldType::Number, 6}, sumField("m3")},
                    namesOf(shabSums()));
}
std::vector<Field> habFields() {
    return fieldsOf({{"type", FieldType::Text, 12}, {"sno", FieldType::Number, 6}, sumField("m3")},
                    namesOf(habSums()));
}
std::vector<Field> dayhabFields() {
    return fieldsOf({sumField("tm3")}, namesOf(dayhabSums()) + QStringList{"hg5", "hc5", "tt5"});
}

// Adds to a number field of the current record, the field looked up once.
void addTo(Table& table, QStringView name, double amount) {
    const int field = table.fieldIndex(name);
    table.setValue(field, table.number(field).value_or(0) + amount);
}

void addSums(Table& table, QStringView volumeField, double volume, const std::vector<SumColumn>& sums,
             const MaterialAmounts& amounts) {
    addTo(table, volumeField, volume);
    for (const auto& [field, material] : sums)
        addTo(table, field, amounts[material]);
}

// The first record, appended when the table has none.
void toFirstRecord(Table& table) {
    if (!table.first()) table.appendBlank();
}

// TYPE as a text field gives it back: trailing blanks dropped.
QString storedType(const QString& type) {
    qsizetype end = type.size();
    while (end > 0 && type[end - 1] == u' ')
        --end;
    return type.left(end);
}

} // namespace

TotalsTables::TotalsTables(WorkFolder work)
    : m_work(std::move(work)), m_shab{kShabTable, shabFields, {}}, m_hab{kHabTable, habFields, {}},
      m_dayhab{kDayhabTable, dayhabFields, {}} {}

TotalsTables::~TotalsTables() = default;

void TableReturn::operator()(Table* table) const {
    if (keep) {
        table->park();
        keep->reset(table);
    } else {
        delete table;
    }
}

// The table opened for exclusive use, made first when it is missing. Its edits are buffered
// and written by one commit(): a line's sums reach the file in one write, not one per field,
// and no other opening can have changed it in the meantime.
HeldTable TotalsTables::openExclusive(Place& place) {
    if (std::unique_ptr<Table> kept = std::move(place.kept)) {
        try {
            kept->resume();
            return HeldTable(kept.release(), TableReturn{&place.kept});
        } catch (const localtable::TableError& error) {
            // Held by another opening: the answer. Gone or changed past reading: opened anew.
            if (error.kind() == localtable::TableErrorKind::Locked) throw;
        }
    }
    return HeldTable(openFile(place).release(), TableReturn{&place.kept});
}

std::unique_ptr<Table> TotalsTables::openFile(Place& place) {
    const localtable::OpenOptions options{.mode = OpenMode::Exclusive, .buffered = true};
    const auto opened = [&]() -> std::unique_ptr<Table> {
        try {
            return std::make_unique<Table>(place.file, options);
        } catch (const localtable::TableError& error) {
            if (error.kind() != localtable::TableErrorKind::NotFound) throw;
            return nullptr;
        }
    };
    if (!place.file.isEmpty())
        if (std::unique_ptr<Table> table = opened()) return table;
    // Not looked up yet, or the file is gone: found by its name, else made.
    place.file = localtable::tableFilePath(m_work.path(place.name));
    if (std::unique_ptr<Table> table = opened()) return table;
    QDir().mkpath(QFileInfo(place.file).absolutePath());
    return Table::create(place.file, place.fields(), options);
}

HeldTable TotalsTables::open(TotalsTable which) {
    switch (which) {
    case TotalsTable::Shab:
        return openExclusive(m_shab);
    case TotalsTable::Hab:
        return openExclusive(m_hab);
    case TotalsTable::Dayhab:
        return openExclusive(m_dayhab);
    }
    return nullptr;
}

void TotalsTables::add(TotalsTable which, Table& table, const PanelBatchLine& batch,
                       const MaterialAmounts& amounts) {
    switch (which) {
    case TotalsTable::Shab:
        toFirstRecord(table);
        table.setValue(u"type", batch.type);
        table.setValue(u"sno", batch.sno);
        addSums(table, u"m3", batch.m3, shabSums(), amounts);
        return;
    case TotalsTable::Hab: {
        const QString type = storedType(batch.type);
        bool found = false;
        for (bool more = table.first(); more; more = table.next())
            if (table.text(u"type") == type && table.number(u"sno").value_or(0) == batch.sno) {
                found = true;
                break;
            }
        if (!found) {
            table.appendBlank();
            table.setValue(u"type", batch.type);
            table.setValue(u"sno", batch.sno);
        }
        addSums(table, u"m3", batch.m3, habSums(), amounts);
        return;
    }
    case TotalsTable::Dayhab:
        toFirstRecord(table);
        addSums(table, u"tm3", batch.m3, dayhabSums(), amounts);
        return;
    }
}

DayTotals TotalsTables::dayTotalsOf(Table& table) {
    DayTotals t;
    if (!table.first()) return t;
    const auto v = [&table](QStringView field) { return table.number(field).value_or(0); };
    t.tm3 = v(u"tm3");
    t.hg1 = v(u"hg1"), t.hg2 = v(u"hg2"), t.hs1 = v(u"hs1"), t.hs2 = v(u"hs2");
    t.hc1 = v(u"hc1"), t.hc2 = v(u"hc2"), t.hc3 = v(u"hc3"), t.hc5 = v(u"hc5");
    t.hw1 = v(u"hw1"), t.hw2 = v(u"hw2");
    t.ha1 = v(u"ha1"), t.ha2 = v(u"ha2"), t.ha3 = v(u"ha3"), t.ha4 = v(u"ha4");
    return t;
}

void TotalsTables::resetDaySums(Table& table) {
    toFirstRecord(table);
    for (const QString& name : namesOf(dayhabSums()) + QStringList{"tm3", "tt5"})
        table.setValue(name, 0);
}

void TotalsTables::addToDayhab(const PanelBatchLine& batch, const MaterialAmounts& amounts) {
    const HeldTable table = open(TotalsTable::Dayhab);
    add(TotalsTable::Dayhab, *table, batch, amounts);
    table->commit();
}

DayTotals TotalsTables::readDayTotals() {
    return dayTotalsOf(*open(TotalsTable::Dayhab));
}

void TotalsTables::resetDayTotals() {
    {
        const HeldTable table = open(TotalsTable::Dayhab);
        resetDaySums(*table);
        table->commit();
    }
    open(TotalsTable::Hab)->zap();
}

void resetDayTotals(const WorkFolder& work) {
    TotalsTables(work).resetDayTotals();
}

namespace {

// A line of blanks with numbers put at their first columns (1-based).
class ColumnLine {
public:
    explicit ColumnLine(QByteArray start = {}) : m_text(std::move(start)) {}
    void put(int column, double value, int width, int decimals) {
        padTo(column - 1);
        m_text += numberField(value, width, decimals).toLatin1();
    }
    QByteArray ended() const { return m_text + "\n\r"; }

private:
    void padTo(qsizetype length) {
        if (m_text.size() < length) m_text += QByteArray(length - m_text.size(), ' ');
    }
    QByteArray m_text;
};

} // namespace

QByteArray dayTotalLines(const QByteArray& received, const DayTotals& t) {
    QByteArray start = received;
    while (start.endsWith('\n') || start.endsWith('\r'))
        start.chop(1);
    start = start.left(37);

    ColumnLine first(start);
    first.put(start.size() + 1, t.tm3, 9, 2);
    first.put(95, t.hg2, 7, 0);
    first.put(105, t.hs2, 7, 0);
    first.put(115, t.hc2, 7, 0);
    first.put(126, t.hw1, 7, 0);
    first.put(135, t.ha1, 9, 2);
    first.put(147, t.ha3, 9, 2);

    ColumnLine second;
    second.put(90, t.hg1, 7, 0);
    second.put(100, t.hs1, 7, 0);
    second.put(110, t.hc1, 7, 0);
    second.put(119, t.hc3, 9, 1);
    second.put(130, t.hc5, 9, 1);
    second.put(142, t.hw2, 7, 0);
    second.put(152, t.ha2, 9, 2);
    second.put(164, t.ha4, 9, 2);
    return first.ended() + second.ended();
}

} // namespace tovrel::printpipe
