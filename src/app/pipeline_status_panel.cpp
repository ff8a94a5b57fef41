/*
 * Shows a listener's state file in three labels: a summary, the last line received and a warning.
 * Changes of the folder, changes of the file and a timer tick all lead to reload(), which reads
 * the file and goes no further when the state equals the one in m_state. Otherwise show() stores
 * the new state and refills the labels from it, so summaryText() and warningText() describe the
 * state last stored. The callback for new records runs last, when the labels are up to date.
 */
#include "app/pipeline_status_panel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovrel {
namespace {

const QString kTitle = QStringLiteral("출력 파이프라인");
const QString kNoListener =
    QStringLiteral("수신 기록 없음 (tovrel-pipeline 서비스가 이 작업폴더에서 돈 적이 없습니다)");
const QString kSummary = QStringLiteral("%1 · 오늘 받은 줄 %2 · 저장한 기록 %3 · 저장 대기 %4 · 프린터 %5");
const QString kListening = QStringLiteral("수신 중 (%1)");
const QString kStopped = QStringLiteral("수신 멈춤");
const QString kPrinterOk = QStringLiteral("정상");
const QString kPrinterFailed = QStringLiteral("오류");
const QString kLastLine = QStringLiteral("마지막 줄 %1: %2");
const QString kWaitingWarning = QStringLiteral("저장 대기 배치 %1건: 서버가 응답하면 다시 저장합니다");
const QString kPrinterWarning = QStringLiteral("프린터 출력 실패: %1");

} // namespace

PipelineStatusPanel::PipelineStatusPanel(QString stateFile, QWidget* parent)
    : QFrame(parent), m_path(std::move(stateFile)) {
    setObjectName(QStringLiteral("pipelineStatus"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(kTitle), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("pipelineSummary"));
    m_lastLine = new QLabel(this);
    m_lastLine->setObjectName(QStringLiteral("pipelineLastLine"));
    m_lastLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("pipelineWarning"));
    m_warning->setStyleSheet(
        QStringLiteral("color: white; background: #c0392b; padding: 2px 6px; font-weight: bold"));

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    // The stretch of 1 gives the summary the spare width, which keeps the warning at the right
    // edge.
    top->addWidget(m_summary, 1);
    top->addWidget(m_warning);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(1);
    layout->addLayout(top);
    layout->addWidget(m_lastLine);

    // The listener replaces the file whole, so the folder is watched for it to appear anew.
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { reload(); });
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { reload(); });
    m_look.setInterval(kLookMs);
    QObject::connect(&m_look, &QTimer::timeout, this, [this] { reload(); });
    m_look.start();
    reload();
}

void PipelineStatusPanel::reload() {
    // QFileSystemWatcher forgets a file that was removed or replaced, so the path is added again
    // whenever the file exists but has dropped off the list. Without this, later writes into the
    // same file would be seen only by the timer.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path)) m_watcher.addPath(m_path);
    const std::optional<printpipe::ListenerState> state = printpipe::readListenerState(m_path);
    if (state == m_state) return;
    // Both flags are worked out before show(), which overwrites m_state. Records rising from 12 to
    // 15 within a day count as stored. The day is compared as well because the count starts over:
    // 1 record on a new day is news although 15 was shown before.
    const bool stored =
        state && (!m_state || state->day != m_state->day || state->recordsToday > m_state->recordsToday);
    const bool first = !m_state.has_value();
    show(state);
    // The first look only takes the figures in; a later record is a new batch to show.
    if (stored && !first && m_onStored) m_onStored();
}

QString PipelineStatusPanel::summaryText() const {
    if (!m_state) return kNoListener;
    const printpipe::ListenerState& s = *m_state;
    // Each arg() fills the lowest-numbered marker left, so the order of the calls must follow %1
    // to %5 in kSummary.
    return kSummary.arg(s.listening ? kListening.arg(s.port) : kStopped)
        .arg(s.linesToday)
        .arg(s.recordsToday)
        .arg(s.waitingLines)
        .arg(s.printerOk ? kPrinterOk : kPrinterFailed);
}

// An empty text means there is nothing to warn of; warns() tests for it and show() hides the label
// on it. With 3 waiting lines and a failed printer both texts appear, the waiting one first,
// joined by " / ".
QString PipelineStatusPanel::warningText() const {
    if (!m_state) return {};
    QStringList warnings;
    if (m_state->waitingLines > 0) warnings << kWaitingWarning.arg(m_state->waitingLines);
    if (!m_state->printerOk) warnings << kPrinterWarning.arg(m_state->printerError);
    return warnings.join(QStringLiteral(" / "));
}

void PipelineStatusPanel::show(const std::optional<printpipe::ListenerState>& state) {
    m_state = state;
    m_summary->setText(summaryText());
    // The two-argument arg() replaces both markers in one pass, so a "%2" inside the received line
    // stays as it is. simplified() turns line breaks and runs of blanks into single spaces, which
    // keeps the label to one row. Without a valid time the label is emptied.
    m_lastLine->setText(state && state->lastLineAt.isValid()
                            ? kLastLine.arg(state->lastLineAt.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss")),
                                            state->lastLine.simplified())
                            : QString());
    const QString warning = warningText();
    m_warning->setText(warning);
    m_warning->setVisible(!warning.isEmpty());
}

} // namespace tovrel
