// `s_print` and `데이타저장` (one method for both print modes) and `실계량값저장`.
#include "printpipe/print_pipeline.h"

#include "printpipe/field_mix.h"
#include "printpipe/printer_lines.h"
#include "printpipe/record_store.h"
#include "printpipe/synthesized_amounts.h"
#include "printpipe/totals_tables.h"
#include "shell/run_state.h"

namespace tovrel::printpipe {
namespace {

const char* binName(PrintMaterial bin) {
    static const char* const names[] = {"G1", "G2", "G3", "G4", "S1", "S2"};
    return names[indexOf(bin)];
}

QString refusalText(const BinRefusal& refusal) {
    return QStringLiteral("골재 혼입률로 현장배합을 계산할 수 없습니다 (%1 빈 %2%): 계량값만 저장합니다")
        .arg(QString::fromLatin1(binName(refusal.bin)))
        .arg(refusal.share);
}

} // namespace

LineWork PrintPipeline::handleBatchLine(const QByteArray& line, const PipelineSettings& settings) {
    const bool printing = settings.mode == PrintMode::Synthesized;
    LineWork work;
    const std::optional<PanelBatchLine> parsed = parsePanelBatchLine(line);
    if (!parsed) return work;
    const PanelBatchLine& batch = *parsed;
    const std::optional<CorrectionReadings> band = bandFor(settings.bands, batch.time);
    const DesignAmounts design = designFor(settings.mixSet, batch.sno);

    // Mode "ds": the time band's readings; its record and the amounts the draws start from.
    const std::variant<FieldMix, BinRefusal> ds =
        현장배합보정(CorrectionMode::Ds, batch, band, design, m_previous);
    if (const BinRefusal* refusal = std::get_if<BinRefusal>(&ds)) {
        // Bins that give no amounts: nothing to synthesize from. The panel's own line is
        // printed and what it weighed is stored, so the batch is neither lost nor invented.
        m_context.dialogs.message(refusalText(*refusal), QStringLiteral("현장배합보정"), Icon::Exclamation);
        if (printing) print_data(line);
        실계량값저장(work, batch, settings.msx);
        return work;
    }
    const FieldMix& dsMix = std::get<FieldMix>(ds);
    work.records.push_back({kDesignRecordTable, fieldCorrectedRecord(keys(settings.msx), batch, dsMix)});

    const MaterialAmounts synthesized =
        synthesizedAmounts(dsMix.perM3, batch.m3, settings.tolerances, settings.mode, m_context.random);
    if (printing) print_data(synthesizedPrintLine(line, dsMix.readings, synthesized));
    work.type = batch.type, work.sno = batch.sno, work.m3 = batch.m3, work.amounts = synthesized;
    work.steps = {LocalStep::AddToShab, LocalStep::AddToHab, LocalStep::AddToDayhab};

    if (!printing) m_context.state.v_date = m_lineDay;
    work.records.push_back({kDesignRecordTable, synthesizedRecord(keys(settings.msx), batch, dsMix.readings,
                                                                  synthesized, settings.mode)});

    // Mode "da": the panel's own readings.
    const std::variant<FieldMix, BinRefusal> da =
        현장배합보정(CorrectionMode::Da, batch, band, design, m_previous);
    if (const FieldMix* daMix = std::get_if<FieldMix>(&da))
        work.records.push_back({kActualRecordTable, fieldCorrectedRecord(keys(settings.msx), batch, *daMix)});
    else
        m_context.dialogs.message(refusalText(std::get<BinRefusal>(da)), QStringLiteral("현장배합보정"),
                                  Icon::Exclamation);

    실계량값저장(work, batch, settings.msx);
    return work;
}

void PrintPipeline::실계량값저장(LineWork& work, const PanelBatchLine& batch, const QString& msx) {
    m_context.state.v_date = m_lineDay;
    work.records.push_back({kActualRecordTable, actualRecord(keys(msx), batch)});
}

} // namespace tovrel::printpipe
