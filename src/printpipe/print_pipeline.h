#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/random.h"
#include "platform/core/status_text.h"
#include "platform/db/connections.h"
#include "platform/devices/plant_printer.h"
#include "platform/paths/work_folder.h"
#include "printpipe/correction_readings.h"
#include "printpipe/day_capture.h"
#include "printpipe/marker_file.h"
#include "printpipe/pipeline_settings.h"
#include "printpipe/print_record.h"
#include "printpipe/record_spool.h"
#include "printpipe/record_store.h"
#include "printpipe/totals_tables.h"

#include <QByteArray>
#include <QString>

namespace tovrel {
struct RunState;
}

namespace tovrel::printpipe {

// What the pipeline works with: the run's values (codes, work date, the day's local batch
// table, the main screen), the QC connection, the working folder, the plant printer, and
// the sources of randomness and time. `status` shows what waits in the spool.
struct PipelineContext {
    RunState& state;
    db::Connection qc;
    WorkFolder work;
    PlantPrinter& printer;
    Random& random;
    const Clock& clock;
    Dialogs& dialogs;
    StatusText* status = nullptr;
    // The day capture file every printed text is appended to; none: nothing is kept.
    const DayCapture* capture = nullptr;
};

// The spool of the working folder.
inline const QString kSpoolFile = QStringLiteral("pipeline_spool.json");

// The printer-line dispatcher with the batch line handling behind it: one line of the
// panel's printer output at a time, as the replay of a capture or the live reception hands
// it over. A batch line whose records cannot all be stored, or a line that cannot be
// dispatched because the database does not answer, goes into the spool and is stored
// before the next line once the database answers again.
class PrintPipeline {
public:
    explicit PrintPipeline(PipelineContext context);

    // `supprt`: dispatches one received line (its line feed included), after storing what
    // the spool holds when the database answers.
    void supprt(const QByteArray& line);
    // Stores what the spool holds, as far as the database answers; whether it is empty now.
    bool retrySpool();
    const RecordSpool& spool() const { return m_spool; }

    // `print_data`: one finished text to the plant printer, unchanged.
    void print_data(const QByteArray& text);

    // The moistures, bin contents and SL the last field mix correction ran with.
    const CorrectionReadings& batchReadings() const { return m_previous; }

private:
    // False when the line could not be dispatched: the database did not answer.
    bool dispatch(const QByteArray& line);
    void dispatchSynthesized(const QByteArray& line);
    void TOTAL(const QString& kind, const QByteArray& line);
    void appendBlankDayRecord();
    void capture(const QByteArray& text);

    // `s_print` and `데이타저장`: one batch line in either print mode.
    void handleBatchLine(const QByteArray& line, const PipelineSettings& settings);
    // `실계량값저장`
    void 실계량값저장(const QByteArray& line, const PanelBatchLine& batch, const QString& msx);

    RecordKeys keys(const QString& msx) const;
    void store(const QByteArray& line, const QString& table, const RecordValues& record);
    void showSpool();

    PipelineContext m_context;
    CorrectionReadings m_previous;
    PipelineSettingsReads m_settings;
    TotalsTables m_totals;
    RecordInserter m_inserter;
    RecordSpool m_spool;
    MarkerFile m_otherWorkstation;
    int m_shownWaiting = 0;
};

// The kinds of received line in the synthesized print mode, the first that fits.
enum class LineKind { Blank, Header, DayTotal, Batch, LongWithoutTime, Other };
LineKind lineKind(const QByteArray& line);
// A batch line for both print modes: a ":" and neither "D.TOTAL" nor "S.TOTAL".
bool isBatchLine(const QByteArray& line);

} // namespace tovrel::printpipe
