#pragma once

#include "platform/core/clock.h"
#include "platform/core/dialogs.h"
#include "platform/core/random.h"
#include "platform/core/status_text.h"
#include "platform/db/connections.h"
#include "platform/devices/plant_printer.h"
#include "platform/paths/work_folder.h"
#include "printpipe/capped_message.h"
#include "printpipe/correction_readings.h"
#include "printpipe/day_capture.h"
#include "printpipe/line_work.h"
#include "printpipe/marker_file.h"
#include "printpipe/pipeline_events.h"
#include "printpipe/pipeline_settings.h"
#include "printpipe/print_record.h"
#include "printpipe/record_spool.h"
#include "printpipe/record_store.h"
#include "printpipe/settings_snapshot.h"
#include "printpipe/totals_tables.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace tovrel {
struct RunState;
}
namespace tovrel::localtable {
class Table;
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
    // Opens the QC connection when the run began without one (`qc` not connected: the
    // server did not answer); none: only a connection once opened is opened again.
    std::function<std::variant<db::Connection, db::DbError>()> connect;
};

// The journal of the working folder: every line in hand and all work that waits.
inline const QString kSpoolFile = QStringLiteral("pipeline_spool.json");
// The lines taken for serial noise, each with its time and its bytes in hex.
inline const QString kNoiseFile = QStringLiteral("pipeline_noise.txt");
// Held by the working folder's running pipeline, so that nothing else changes its files.
inline const QString kPipelineLockFile = QStringLiteral("pipeline.lock");
// Entries whose records the database refused for good, in the journal's form.
inline const QString kSetAsideFile = QStringLiteral("pipeline_set_aside.json");

// The printer-line dispatcher with the batch line handling behind it: one line of the
// panel's printer output at a time, as the replay of a capture or the live reception hands
// it over.
//
// The paper never waits on storage, and a line's work is done exactly once however the
// process ends. Each line is handled in this order:
//   receive: the reception time is taken; the line is dispatched at once, from the settings
//            the server gives, else from the settings snapshot of the working folder (the
//            status line says so), else printed as received (its work computed later);
//   journal: the line, its reception time, its texts and its work with every value drawn
//            go into the journal (the spool file) before anything leaves the program;
//   print:   its texts to the plant printer and the day capture;
//   store:   its local tables are opened and edited; its records are committed with the
//            line's mark and what each table will hold (work without records writes that
//            ahead into the journal instead); each table committed; the entry leaves the
//            journal with the next line's write, its one synced write.
// A later start finishes what a crash left: it prints again what may not have gone out (the
// printer cannot tell; a line whose records are in went out), puts the capture text at its
// place, and applies the tables' images again once the mark shows the records in; never a
// record or a sum twice. Work that cannot
// be stored (the database refuses, the server is away, a table is busy) waits in the
// journal, and later lines' work queues behind it, so records and sums keep the panel's
// order. Before every line (and whenever retrySpool() is called) the journal is stored,
// oldest first, as far as it goes. The status line says what waits and why, while it
// reconnects, when it prints from the snapshot, and when all is stored.
class PrintPipeline {
public:
    explicit PrintPipeline(PipelineContext context);
    ~PrintPipeline();
    PrintPipeline(const PrintPipeline&) = delete;
    PrintPipeline& operator=(const PrintPipeline&) = delete;

    // `supprt`: dispatches one received line (its line feed included), after storing what
    // the spool holds when it can.
    void supprt(const QByteArray& line);
    // Stores what the spool holds, as far as it goes; whether it is empty now.
    bool retrySpool();
    const RecordSpool& spool() const { return m_spool; }
    const RecordSpool& setAside() const { return m_setAside; }
    // Entries this run set aside.
    int setAsideThisRun() const { return m_setAsideThisRun; }
    // The last failure of this run to write the day capture; empty when none failed.
    const QString& captureError() const { return m_captureError; }

    // `print_data`: one finished text for the plant printer, unchanged, and the day capture.
    void print_data(const QByteArray& text);
    // A text for the day capture alone.
    void capture(const QByteArray& text);

private:
    // What dispatching a line gave: its work (nullopt: it waits whole) and whether it was
    // printed as received because no settings were known. The texts are in m_out.
    struct Dispatched {
        std::optional<LineWork> work;
        bool asReceived = false;
    };
    Dispatched dispatch(const QByteArray& line, const QDateTime& received);
    LineWork dispatchSynthesized(const QByteArray& line, const PipelineSettings& settings);
    LineWork TOTAL(const QString& kind, const QByteArray& line);
    // The settings of the line: from the server, else the snapshot; nullopt: neither.
    std::optional<PipelineSettings> settingsFor(const QByteArray& line);
    // The day sums a day total prints: dayhab and the sums of the work still waiting.
    std::optional<DayTotals> dayTotalsNow();

    // `s_print` and `데이타저장`: one batch line in either print mode.
    LineWork handleBatchLine(const QByteArray& line, const PipelineSettings& settings);
    // `실계량값저장`: the actual record of the line, added to the work.
    void 실계량값저장(LineWork& work, const PanelBatchLine& batch, const QString& msx);

    // The collected texts of a dispatch into the entry, journaled (the entry at `index`, or
    // added when `index` is past the end) in one write, then sent out; whether there were any.
    bool journalAndPrint(std::size_t index, RecordSpool::Entry& entry);
    // The entry's texts to the printer and the capture file.
    void sendOut(const RecordSpool::Entry& entry);
    // The oldest entry dispatched (when it waits whole) and stored; false when it must wait.
    bool storeFirst();
    // Stores the entry's work; false when it must wait, the entry then holding what is left.
    bool store(RecordSpool::Entry& entry);
    bool applyImages(const std::vector<TableImage>& images);
    // Whether the line with this mark has its records stored, and with which table images;
    // nullopt when the database cannot be asked.
    std::optional<MarkedLine> lookUp(const QString& mark);
    // Whether the database says the entry's records are in; false when it cannot tell.
    bool recordsStored(const RecordSpool::Entry& entry);
    HeldTable openImageTable(const QString& table);
    // Notes how many rows equal each record before it is stored from the spool; false when
    // the database cannot be asked (work of an earlier form of the spool, without a mark).
    bool markMayBeStored(LineWork& work);
    // Opens the connection again when it was lost; whether it is usable.
    bool reconnect();
    void shortenLockWait();
    void databaseFailed(const db::DbError& error);
    void stored(RecordSpool::Entry& entry);

    RecordKeys keys(const QString& msx) const;
    void showStatus(const QString& text);
    void showSpool();
    void showSetAside();
    void noise(const QByteArray& line);
    void setFromSnapshot(bool fromSnapshot);

    PipelineContext m_context;
    QLockFile m_running; // held when this is the folder's only pipeline
    CorrectionReadings m_previous;
    std::unique_ptr<PipelineSettingsReads> m_settings;
    SettingsSnapshot m_snapshot;
    TotalsTables m_totals;
    RecordInserter m_inserter;
    RecordSpool m_spool;
    RecordSpool m_setAside;
    QString m_refusedForGood; // the last store's refusal when trying again will not help
    int m_setAsideThisRun = 0;
    MarkerFile m_otherWorkstation;
    CappedMessage m_noiseMessage;
    int m_noiseLines = 0;
    // The texts a dispatch gives, sent out once they are journaled.
    QByteArray m_outPrint;
    QByteArray m_outCapture;
    QDate m_lineDay; // the day the line in hand was received
    std::optional<DayTotals> m_knownDayTotals;
    bool m_connectionLost = false;
    QString m_untried;    // the mark of the line just journaled, before its first store
    QString m_imagesDone; // a line whose tables are written: its images leave the database
    bool m_fromSnapshot = false;
    QString m_captureError;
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
