#include "panel/load_summary.h"

#include "platform/text/number_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace tovrel::panel {
namespace {

using M = BatchRecordMaterial;

constexpr std::array kPanelStatusMaterials = {M::G1,  M::G2,  M::S1,  M::S2,  M::S3, M::C1,  M::C2,
                                              M::C3,  M::C4,  M::W1,  M::W2,  M::W3, M::AD1, M::AD2,
                                              M::AD3, M::AD4, M::AD5, M::AD6, M::AD7};

bool isWater(BatchRecordMaterial m) {
    return m >= M::W1 && m <= M::W5;
}
bool isAdmixture(BatchRecordMaterial m) {
    return m >= M::AD1;
}

bool contains(std::span<const BatchRecordMaterial> materials, BatchRecordMaterial m) {
    return std::find(materials.begin(), materials.end(), m) != materials.end();
}

bool counterIs(const DayRow* row, double value) {
    return row && row->bcnt.has_value() && *row->bcnt == value;
}

// The columns every summary row takes from the load's last batch, the rest empty.
DayRow summaryRow(const DayRow& last, RowKind kind) {
    DayRow row;
    row.date = last.date;
    row.time = last.time;
    row.sno = last.sno;
    row.batch = last.bcnt;
    row.bcnt = last.bcnt;
    for (OptionalNumber* zero :
         {&row.m3, &row.smg1, &row.smg2, &row.sms1, &row.sms2, &row.g1s1, &row.g2s2, &row.s1g1, &row.s2g2})
        *zero = 0.0;
    for (BatchRecordMaterial m : allMaterials())
        row.amounts[m] = 0.0;
    row.g5 = static_cast<double>(kind);
    return row;
}

// One load's running sums.
struct LoadSums {
    Amounts set;
    Amounts weighed;
    bool setMissing = false;

    void add(const DayRow& row, std::span<const BatchRecordMaterial> materials) {
        for (BatchRecordMaterial m : materials) {
            set[m] = set.kg(m) + row.setAmounts.kg(m);
            weighed[m] = weighed.kg(m) + row.amounts.kg(m);
        }
        setMissing = setMissing || row.setMissing;
    }

    double setTotal(std::span<const BatchRecordMaterial> group) const {
        double total = 0;
        for (BatchRecordMaterial m : group)
            total += set.kg(m);
        return total;
    }
    double weighedTotal(std::span<const BatchRecordMaterial> group) const {
        double total = 0;
        for (BatchRecordMaterial m : group)
            total += weighed.kg(m);
        return total;
    }
};

// The error row's value of a summed material: waters W1 + W2 in W1, all admixtures in AD1,
// every other summed material on its own.
double errorOf(BatchRecordMaterial m, const LoadSums& sums, std::span<const BatchRecordMaterial> materials) {
    // At most the seven admixtures; held in place, as this runs for every material of every load.
    std::array<BatchRecordMaterial, 7> members{};
    std::size_t count = 0;
    const auto add = [&](BatchRecordMaterial member) { members[count++] = member; };
    if (isWater(m)) {
        if (m != M::W1) return 0;
        for (BatchRecordMaterial w : {M::W1, M::W2})
            if (contains(materials, w)) add(w);
    } else if (isAdmixture(m)) {
        if (m != M::AD1) return 0;
        for (BatchRecordMaterial a : {M::AD1, M::AD2, M::AD3, M::AD4, M::AD5, M::AD6, M::AD7})
            if (contains(materials, a)) add(a);
    } else {
        add(m);
    }
    const std::span<const BatchRecordMaterial> group(members.data(), count);
    return weighingError(sums.weighedTotal(group), sums.setTotal(group));
}

// The three summary rows of the load that `last` ends.
std::array<DayRow, 3> summaryRows(const DayRow& last, const LoadSums& sums, const LoadSummaryRules& rules) {
    std::array<DayRow, 3> rows{summaryRow(last, RowKind::SetSum), summaryRow(last, RowKind::WeighedSum),
                               summaryRow(last, RowKind::Error)};
    auto& [setSum, weighedSum, error] = rows;
    error.sl = 1.0;
    for (BatchRecordMaterial m : rules.materials) {
        setSum.amounts[m] = sums.set.kg(m);
        weighedSum.amounts[m] = sums.weighed.kg(m);
        error.amounts[m] = errorOf(m, sums, rules.materials);
    }
    for (DayRow& row : rows) {
        row.setMissing = sums.setMissing;
        if (rules.decorate) rules.decorate(last, row);
    }
    return rows;
}

// The walk of both vector forms; `take` copies or moves a row into the result.
template <class Row, class Take>
std::vector<DayRow> summarized(std::span<Row> rows, const LoadSummaryRules& rules, Take take) {
    // The loads counted first, so that the result is made once at its size: grown by
    // doubling, a day of rows (about a kilobyte each) would be moved and its memory touched
    // anew. A boundary reads only the row and the next one, which `take` has not reached.
    std::size_t loads = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        loads += rules.endsLoad(rows[i], i + 1 < rows.size() ? &rows[i + 1] : nullptr) ? 1 : 0;
    std::vector<DayRow> out;
    out.reserve(rows.size() + 3 * loads);
    std::size_t taken = 0;
    streamWithLoadSummaries(
        [&](DayRow& row) {
            if (taken == rows.size()) return false;
            row = take(rows[taken++]);
            return true;
        },
        rules, [&](DayRow&& row) { out.push_back(std::move(row)); });
    return out;
}

} // namespace

bool endsBeforeFirstBatch(const DayRow&, const DayRow* next) {
    return !next || counterIs(next, 1);
}

bool endsPanelStatusLoad(const DayRow& current, const DayRow* next) {
    // Both tests may hold for the same batch, which still ends just one load. With counters 1, 2,
    // 11, 11, 1 the loads are 1-2-11, then 11 alone, then the one starting at 1.
    return endsBeforeFirstBatch(current, next) || endsOnMultipleOf11(current, next);
}

bool endsOnMultipleOf11(const DayRow& current, const DayRow*) {
    // A batch without a counter cannot close a load; its quantities run on into the sums of the
    // batches after it.
    if (!current.bcnt) return false;
    const double counter = *current.bcnt;
    return counter == std::floor(counter) && std::fmod(counter, 11.0) == 0;
}

bool endsOnTruckChange(const DayRow& current, const DayRow* next) {
    // Trimmed on both sides, so padding around a truck number does not split a load.
    return !next || next->cno.trimmed() != current.cno.trimmed();
}

std::span<const BatchRecordMaterial> panelStatusMaterials() {
    return kPanelStatusMaterials;
}

// With 1999 weighed against 2000 set the quotient is −0.05, which the second rounding takes to
// −0.1.
double weighingError(double weighed, double set) {
    if (set == 0) return 0;
    // The quotient first to six places, so that a hand-reckoned half (−0.05) is not lost to
    // the binary remainder of the sums (−0.0499999…) before the rounding to one place.
    return roundHalfAway(roundHalfAway((weighed - set) / set * 100.0, 6), 1);
}

void streamWithLoadSummaries(const std::function<bool(DayRow&)>& next, const LoadSummaryRules& rules,
                             const std::function<void(DayRow&&)>& sink) {
    DayRow current, ahead;
    if (!next(current)) return;
    LoadSums sums;
    for (;;) {
        const bool more = next(ahead);
        sums.add(current, rules.materials);
        if (rules.endsLoad(current, more ? &ahead : nullptr)) {
            std::array<DayRow, 3> summaries = summaryRows(current, sums, rules);
            sink(std::move(current));
            for (DayRow& row : summaries)
                sink(std::move(row));
            sums = LoadSums{};
        } else {
            sink(std::move(current));
        }
        if (!more) return;
        current = std::move(ahead);
    }
}

std::vector<DayRow> withLoadSummaries(std::span<const DayRow> rows, const LoadSummaryRules& rules) {
    return summarized(rows, rules, [](const DayRow& row) { return row; });
}

std::vector<DayRow> takeWithLoadSummaries(std::vector<DayRow> rows, const LoadSummaryRules& rules) {
    return summarized(std::span<DayRow>(rows), rules, [](DayRow& row) { return std::move(row); });
}

std::optional<ToleranceBand> toleranceBand(BatchRecordMaterial m) {
    switch (m) {
    case M::G1:
    case M::G2:
    case M::G3:
    case M::G4:
    case M::S1:
    case M::S2:
    case M::S3:
        return ToleranceBand{-3, 3};
    case M::C1:
        return ToleranceBand{-1, 2};
    case M::C2:
    case M::C3:
    case M::C4:
        return ToleranceBand{-2, 2};
    case M::W1:
    case M::W2:
    case M::W3:
        return ToleranceBand{-2, 1};
    case M::AD1:
    case M::AD2:
    case M::AD3:
    case M::AD4:
    case M::AD5:
    case M::AD6:
    case M::AD7:
        return ToleranceBand{-3, 3};
    default:
        return std::nullopt;
    }
}

bool outsideBand(BatchRecordMaterial material, double error) {
    const std::optional<ToleranceBand> band = toleranceBand(material);
    return band && !band->contains(error);
}

std::vector<DayRow> joinSetRecords(std::vector<DayRow> weighed, std::span<const DayRow> set,
                                   const JoinOptions& options) {
    // The set records by (time, bno), so each weighed record finds its matches in one search.
    std::vector<const DayRow*> setByKey;
    setByKey.reserve(set.size());
    for (const DayRow& row : set)
        setByKey.push_back(&row);
    const auto keyLess = [](const DayRow* a, const DayRow* b) {
        return std::tie(a->time, a->bno) < std::tie(b->time, b->bno);
    };
    // The select orders both by time and bno already: a sorted list is left as it is
    // (a sort would move every row).
    if (!std::is_sorted(setByKey.begin(), setByKey.end(), keyLess))
        std::stable_sort(setByKey.begin(), setByKey.end(), keyLess);
    const auto rowLess = [](const DayRow& a, const DayRow& b) {
        return std::tie(a.time, a.bno) < std::tie(b.time, b.bno);
    };
    if (!std::is_sorted(weighed.begin(), weighed.end(), rowLess))
        std::stable_sort(weighed.begin(), weighed.end(), rowLess);

    std::vector<DayRow> joined;
    joined.reserve(weighed.size());
    for (DayRow& row : weighed) {
        if (options.weighedC4AsZero && !row.amounts[M::C4]) row.amounts[M::C4] = 0.0;
        row.batch = row.bcnt;
        row.cust_name = row.saho;
        row.hogi = row.bp;
        const auto [first, last] = std::equal_range(setByKey.begin(), setByKey.end(), &row, keyLess);
        if (first == last) {
            row.setMissing = true;
            joined.push_back(std::move(row));
            continue;
        }
        // A batch recorded twice as set joins once per set record, as a left join does.
        for (auto match = first; match != last; ++match) {
            DayRow out = match + 1 == last ? std::move(row) : row;
            out.setAmounts = (*match)->amounts;
            if (options.setC4AsZero && !out.setAmounts[M::C4]) out.setAmounts[M::C4] = 0.0;
            joined.push_back(std::move(out));
        }
    }
    return joined;
}

} // namespace tovrel::panel
