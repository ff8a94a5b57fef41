#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tovrel::qc {
struct TruckRow;
}

namespace tovrel::bench {

// A result row as the baselines hold it: texts as bytes, numbers as doubles, a null flag
// per column. Sized for the widest select of the QC jobs (35 columns).
struct PlainRow {
    static constexpr std::size_t kColumns = 35;
    std::array<std::string, 9> texts;
    std::array<double, 26> numbers{};
    std::bitset<kColumns> nulls;
};

// The same for selects of every batch record column (the panel-status day reads).
struct WideRow {
    static constexpr std::size_t kColumns = 80;
    std::array<std::string, 16> texts;
    std::array<double, 64> numbers{};
    std::bitset<kColumns> nulls;
};

// The same for the item names' row ("select * from headers"): the names, then the densities.
struct NamesRow {
    static constexpr std::size_t kColumns = 25;
    std::array<std::string, 17> texts;
    std::array<double, 8> numbers{};
    std::bitset<kColumns> nulls;
};

// Where each column of a select goes in a PlainRow: a text slot or a number slot.
struct PlainLayout {
    std::vector<bool> isText;
    std::vector<int> slot;
    // The layout of the QC day query's columns (with bcnt) or of the written-data query's.
    static PlainLayout dayQuery();
    static PlainLayout writtenQuery();
    // Slots in column order, a text slot where `isText` says so.
    static PlainLayout ofKinds(const std::vector<bool>& isText);
};

// A statement parameter of the baselines: null, text, whole number or number.
using PlainParameter = std::variant<std::monostate, std::string, long long, double>;
// A statement value of the product as a baseline parameter (a date as ISO text).
PlainParameter plainParameter(const QVariant& value);
std::vector<PlainParameter> plainParameters(const QVariantList& values);
// Every field of each truck row (the work tables' fields, in order) as plain values.
std::vector<std::vector<PlainParameter>> plainFieldValues(std::span<const qc::TruckRow> trucks);
// "?" markers numbered for libpq: "$1", "$2" …
std::string numberedMarkers(const QString& sql);

// The selects the QC routines run, as text for the raw APIs: the same columns, conditions
// and order. `dialect`: 's' SQLite, 'p' PostgreSQL through libpq ($1 markers), 'o'
// PostgreSQL through ODBC (? markers).
std::string daySelect(char dialect);
std::string writtenSelect(char dialect);

} // namespace tovrel::bench
