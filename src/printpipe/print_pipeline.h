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
#include "printpipe/line_work.h"
#include "printpipe/marker_file.h"
#include "printpipe/pipeline_events.h"
#include "printpipe/pipeline_settings.h"
#include "printpipe/print_record.h"
#include "printpipe/record_spool.h"
#include "printpipe/record_store.h"
#include "printpipe/totals_tables.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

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
    // Told of every line, stored record, printer result and spool change; none: nobody.
    PipelineEvents* events = nullptr;
};

// The spool of the working folder.
inline const QString kSpoolFile = QStringLiteral("pipeline_spool.json");

// The printer-line dispatcher with the batch line handling behind it: one line of the
// panel's printer output at a time, as the replay of a capture or the live reception hands
// it over.
//
// Nothing a line brings is lost and nothing is stored twice. A line is printed when it is
// dispatched; what it leaves to store (its records and its local table changes, its work)
// is stored all or none. When any of it fails (the database refuses a record, the server
// is away, a local table is busy or cannot be written) the work goes into the spool with
// its values as printed, and so does a line that cannot even be dispatched (its settings
// cannot be read); later lines queue behind, so the panel's order holds. Before every line
// (and whenever retrySpool() is called) the spool is stored, oldest first, as far as it
// goes. A connection the server dropped is opened again first. The status line says what
// waits and why, while it reconnects, and when all is stored.
class PrintPipeline {
public:
    explicit PrintPipeline(PipelineContext context);

    // `supprt`: dispatches one received line (its line feed included), after storing what
    // the spool holds when it can.
    void supprt(const QByteArray& line);
    // Stores what the spool holds, as far as it goes; whether it is empty now.
    bool retrySpool();
    const RecordSpool& spool() const { return m_spool; }

    // `print_data`: one finished text to the plant printer, unchanged.
    void print_data(const QByteArray& text);
    void capture(const QByteArray& text);

private:
    // Prints the line and gives its work; nullopt when it could not be dispatched (nothing
    // was printed): the database did not answer, or the day sums could not be read.
    std::optional<LineWork> dispatch(const QByteArray& line);
    LineWork dispatchSynthesized(const QByteArray& line);
    LineWork TOTAL(const QString& kind, const QByteArray& line);

    // `s_print` and `데이타저장`: one batch line in either print mode.
    LineWork handleBatchLine(const QByteArray& line, const PipelineSettings& settings);
    // `실계량값저장`: the actual record of the line, added to the work.
    void 실계량값저장(LineWork& work, const PanelBatchLine& batch, const QString& msx);

    // Stores the work all or none; false when it must wait, `work` then holding what is
    // left of it.
    bool store(LineWork& work);
    // Notes how many rows equal each record before it is stored from the spool; false when
    // the database cannot be asked.
    bool markMayBeStored(LineWork& work);
    // Opens the connection again when it was lost; whether it is usable.
    bool reconnect();
    void databaseFailed(const db::DbError& error);
    void queue(const QByteArray& line, std::optional<LineWork> work);

    RecordKeys keys(const QString& msx) const;
    void showStatus(const QString& text);
    void showSpool();

    PipelineContext m_context;
    CorrectionReadings m_previous;
    std::unique_ptr<PipelineSettingsReads> m_settings;
    TotalsTables m_totals;
    RecordInserter m_inserter;
    RecordSpool m_spool;
    MarkerFile m_otherWorkstation;
    bool m_connectionLost = false;
    QString m_waitReason; // why the spool's oldest entry waits
    QString m_shownStatus;
    bool m_shownWaiting = false;
    QString m_shownSaveError;
};

// The kinds of received line in the synthesized print mode, the first that fits.
enum class LineKind { Blank, Header, DayTotal, Batch, LongWithoutTime, Other };
LineKind lineKind(const QByteArray& line);
// A batch line for both print modes: a ":" and neither "D.TOTAL" nor "S.TOTAL".
bool isBatchLine(const QByteArray& line);

} // namespace tovrel::printpipe
