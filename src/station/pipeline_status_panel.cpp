/*
 * Turns the listener's state file into a badge, a summary, a line of warnings and the last-line
 * text. The constructor reads the file once; after that the folder and file watches and a
 * repeating timer all go through reload(), which reads again and has showState() rewrite the
 * labels. Texts and colours are worked out afresh from the last read and the clock, so silence
 * shows without any change in the file. An empty m_state means the read gave nothing, and
 * m_fileThere then tells an unreadable file from a missing one.
 */
#include "station/pipeline_status_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tovrel {
namespace {

const QString kTitle = QStringLiteral("출력 파이프라인");
const QString kTimeFormat = QStringLiteral("yyyy.MM.dd hh:mm:ss");

const QString kNeverRanBadge = QStringLiteral("수신 기록 없음");
// %1 takes the folder that holds the state file, not the file itself, because the service instance
// is named after the escaped folder path.
const QString kNeverRan = QStringLiteral(
    "아직 받은 줄이 없습니다: 출력 파이프라인 서비스가 이 작업폴더에서 돈 적이 없습니다. 시작: "
    "systemctl enable --now tovrel-pipeline@$(systemd-escape --path %1).service (docs/install.md 5장)");
const QString kUnreadableBadge = QStringLiteral("상태 파일 오류");
const QString kUnreadable =
    QStringLiteral("%1 을(를) 읽을 수 없습니다: 서비스가 이 폴더에 쓸 수 있는지 보십시오 (journalctl -u "
                   "'tovrel-pipeline@*')");
// The first place takes either the port or the stopped wording, so a stopped listener shows no
// port number.
const QString kSummary = QStringLiteral("%1 · 오늘 받은 줄 %2 · 저장한 기록 %3 · 저장 대기 %4 · 프린터 %5");
const QString kNoise = QStringLiteral(" · 잡음 %1줄");
const QString kListening = QStringLiteral("포트 %1");
const QString kReceivingBadge = QStringLiteral("수신 중");
const QString kStoppedBadge = QStringLiteral("수신 멈춤");
const QString kSilentBadge = QStringLiteral("수신 없음");
const QString kSnapshotBadge = QStringLiteral("서버 없이 출력");
const QString kPrinterOk = QStringLiteral("정상");
const QString kPrinterFailed = QStringLiteral("오류");
const QString kLastLine = QStringLiteral("마지막 줄 %1: %2");
const QString kLastStored = QStringLiteral("마지막 저장 배치 %1: %2");

const QString kStoppedWarning =
    QStringLiteral("수신 멈춤: 서비스가 판넬 줄을 받지 않습니다 (systemctl status 'tovrel-pipeline@*')");
const QString kSilentWarning = QStringLiteral("%1분 넘게 판넬에서 받은 줄이 없습니다 (마지막 %2)");
const QString kSilentNever = QStringLiteral("오늘 판넬에서 받은 줄이 없습니다");
const QString kSnapshotWarning =
    QStringLiteral("QC 서버 응답 없음: 설정 사본으로 출력 중, 기록은 서버가 응답하면 저장합니다");
const QString kWaitingWarning = QStringLiteral("저장 대기 배치 %1건: 서버가 응답하면 다시 저장합니다");
const QString kSetAsideWarning =
    QStringLiteral("보류된 기록 %1건: 데이터베이스가 받지 않았습니다 (확인: tovrel pipeline spool list)");
const QString kPrinterWarning = QStringLiteral("프린터 출력 실패: %1");
const QString kCaptureWarning = QStringLiteral("수집 파일을 쓰지 못했습니다: %1");

// QColor::name() gives the #rrggbb form that a style sheet takes: QColor(0x1e, 0x84, 0x49) becomes
// "#1e8449".
QString styleOf(const QColor& background) {
    return QStringLiteral(
               "color: white; background: %1; padding: 2px 8px; font-weight: bold; border-radius: 3px")
        .arg(background.name());
}

} // namespace

// Only a reference to the clock is kept, so the clock must outlive the panel. The labels are built
// before the first showState(), which writes to them without a null check.
PipelineStatusPanel::PipelineStatusPanel(QString stateFile, const Clock& clock, PipelineWatchSettings watch,
                                         QWidget* parent)
    : QFrame(parent), m_path(std::move(stateFile)), m_clock(clock), m_watch(watch) {
    setObjectName(QStringLiteral("pipelineStatus"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* title = new QLabel(QStringLiteral("<b>%1</b>").arg(kTitle), this);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("pipelineState"));
    // A fixed size policy keeps the coloured background as large as the words, instead of
    // stretching it over the row.
    m_badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("pipelineSummary"));
    m_summary->setWordWrap(true);
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selectable text lets the operator copy the service command out of the never-ran message.
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lastLine = new QLabel(this);
    m_lastLine->setObjectName(QStringLiteral("pipelineLastLine"));
    m_lastLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("pipelineWarning"));
    m_warning->setWordWrap(true);
    m_warning->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* top = new QHBoxLayout;
    top->addWidget(title, 0, Qt::AlignTop);
    top->addWidget(m_badge, 0, Qt::AlignTop);
    // The summary takes all the spare width; when it wraps, the title and the badge stay level
    // with its first line.
    top->addWidget(m_summary, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_warning);
    layout->addWidget(m_lastLine);

    // The listener replaces the file whole, so the folder is watched for it to appear anew.
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { reload(); });
    // Only the folder is watched at this point; the file itself is added by the first reload()
    // that finds it, and this signal can come only after that.
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { reload(); });
    m_look.setInterval(kLookMs);
    QObject::connect(&m_look, &QTimer::timeout, this, [this] { reload(); });
    m_look.start();
    m_fileThere = QFileInfo::exists(m_path);
    // This first read is the baseline that the next reload() compares with. It calls no handler,
    // as none can have been set yet.
    m_state = printpipe::readListenerState(m_path);
    showState();
}

void PipelineStatusPanel::reload() {
    // QFileSystemWatcher lets go of a file that was removed or replaced, so the new one has to be
    // added again. The contains() test keeps a file that is still watched from being added twice.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path)) m_watcher.addPath(m_path);
    m_fileThere = QFileInfo::exists(m_path);
    const std::optional<printpipe::ListenerState> state = printpipe::readListenerState(m_path);
    // Two good reads in a row are needed to tell of a new record. On the same day 12 then 15
    // records counts as stored, 15 then 15 does not; a changed day counts by itself, since today's
    // 2 may follow yesterday's 40.
    const bool stored =
        state && m_state && (state->day != m_state->day || state->recordsToday > m_state->recordsToday);
    // Replaced only after the comparison above, which needs the previous read.
    m_state = state;
    // Shown at every look: the same file may turn silent as time passes.
    showState();
    // Called last, so the handler runs with the panel already showing the new state.
    if (stored && m_onStored) m_onStored();
}

// Works only for a running listener, with a positive limit and inside working hours. With a limit
// of 30 minutes, work from 08:00 and the last line yesterday, the count starts at 08:00: 08:20 is
// not silent, 08:31 is, and exactly 08:30:00 is not yet.
bool PipelineStatusPanel::silent() const {
    if (!m_state || !m_state->listening || m_watch.silentMinutes <= 0) return false;
    const QDateTime now = m_clock.now();
    if (now.time() < m_watch.workFrom || now.time() > m_watch.workTo) return false;
    // Quiet since the last line, or since the working day began when none came today.
    QDateTime since = m_state->lastLineAt;
    const QDateTime dayStart(now.date(), m_watch.workFrom);
    // Without this step the night would count as silence, and the warning would come up the moment
    // work begins.
    if (!since.isValid() || since < dayStart) since = dayStart;
    return since.secsTo(now) > qint64(m_watch.silentMinutes) * 60;
}

// The first match wins, so the order is the ranking. A silent listener that also runs from the
// settings copy is Silent here, while warningText() names both.
PipelineStatusPanel::State PipelineStatusPanel::currentState() const {
    if (!m_state) return m_fileThere ? State::Unreadable : State::NeverRan;
    if (!m_state->listening) return State::Stopped;
    if (silent()) return State::Silent;
    if (m_state->fromSnapshot) return State::FromSnapshot;
    return State::Receiving;
}

// Work left over or a failed device outranks the reception state: a stopped listener alone is a
// Warning, but with one waiting line it is an Alarm.
PipelineStatusPanel::Look PipelineStatusPanel::look() const {
    if (!m_state) return m_fileThere ? Look::Warning : Look::Neutral;
    const printpipe::ListenerState& s = *m_state;
    if (s.waitingLines > 0 || s.setAsideEntries > 0 || !s.printerOk || !s.captureOk) return Look::Alarm;
    return currentState() == State::Receiving ? Look::Good : Look::Warning;
}

QColor PipelineStatusPanel::colourOf(Look look) {
    switch (look) {
    case Look::Neutral:
        return QColor(0x5d, 0x6d, 0x7e);
    case Look::Good:
        return QColor(0x1e, 0x84, 0x49);
    case Look::Warning:
        return QColor(0xc2, 0x6a, 0x00);
    case Look::Alarm:
        return QColor(0xc0, 0x39, 0x2b);
    }
    // Reached only by a value outside the enumerators, and then gives an invalid colour.
    return {};
}

QString PipelineStatusPanel::stateText() const {
    switch (currentState()) {
    case State::NeverRan:
        return kNeverRanBadge;
    case State::Unreadable:
        return kUnreadableBadge;
    case State::Stopped:
        return kStoppedBadge;
    case State::Silent:
        return kSilentBadge;
    case State::FromSnapshot:
        return kSnapshotBadge;
    case State::Receiving:
        return kReceivingBadge;
    }
    return {};
}

QString PipelineStatusPanel::summaryText() const {
    // Has to come before the next test, which would otherwise answer for an unreadable file too.
    // This text names the file, the next one its folder.
    if (!m_state && m_fileThere) return kUnreadable.arg(QDir::toNativeSeparators(m_path));
    if (!m_state) return kNeverRan.arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()));
    const printpipe::ListenerState& s = *m_state;
    // Each arg() fills the lowest place number still left, so the calls must keep the order of %1
    // to %5.
    QString text = kSummary.arg(s.listening ? kListening.arg(s.port) : kStoppedBadge)
                       .arg(s.linesToday)
                       .arg(s.recordsToday)
                       .arg(s.waitingLines)
                       .arg(s.printerOk ? kPrinterOk : kPrinterFailed);
    if (s.noiseToday > 0) text += kNoise.arg(s.noiseToday);
    return text;
}

// Unlike currentState(), this gathers every condition that holds. Without a state it stays empty,
// because the summary already carries the message.
QString PipelineStatusPanel::warningText() const {
    if (!m_state) return {};
    const printpipe::ListenerState& s = *m_state;
    QStringList warnings;
    if (!s.listening) warnings << kStoppedWarning;
    if (silent())
        warnings << (s.lastLineAt.isValid() && s.lastLineAt.date() == m_clock.today()
                         ? kSilentWarning.arg(m_watch.silentMinutes)
                               .arg(s.lastLineAt.time().toString(QStringLiteral("hh:mm")))
                         : kSilentNever);
    if (s.fromSnapshot) warnings << kSnapshotWarning;
    if (s.waitingLines > 0) warnings << kWaitingWarning.arg(s.waitingLines);
    if (s.setAsideEntries > 0) warnings << kSetAsideWarning.arg(s.setAsideEntries);
    if (!s.printerOk) warnings << kPrinterWarning.arg(s.printerError);
    if (!s.captureOk) warnings << kCaptureWarning.arg(s.captureError);
    return warnings.join(QStringLiteral(" / "));
}

// simplified() folds line breaks and runs of blanks, so each entry keeps to one row whatever the
// panel sent. An entry without a valid time is left out.
QString PipelineStatusPanel::lastLineText() const {
    if (!m_state) return {};
    QStringList parts;
    if (m_state->lastLineAt.isValid())
        parts << kLastLine.arg(m_state->lastLineAt.toString(kTimeFormat), m_state->lastLine.simplified());
    if (m_state->lastStoredAt.isValid())
        parts << kLastStored.arg(m_state->lastStoredAt.toString(kTimeFormat),
                                 m_state->lastStoredLine.simplified());
    return parts.join(QStringLiteral("\n"));
}

// Badge and warnings can differ in colour: while lines come in and 3 wait to be stored, the badge
// is green and the warnings are red.
void PipelineStatusPanel::showState() {
    // The badge tells of the reception, the warnings' line of everything that needs hands.
    const Look badge = !m_state                             ? Look::Neutral
                       : currentState() == State::Receiving ? Look::Good
                                                            : Look::Warning;
    m_badge->setText(stateText());
    m_badge->setStyleSheet(styleOf(colourOf(badge)));
    m_summary->setText(summaryText());
    const QString warning = warningText();
    m_warning->setText(warning);
    m_warning->setStyleSheet(styleOf(colour()));
    // A hidden label takes no room in the layout, so the panel shrinks when there is nothing to
    // warn of.
    m_warning->setVisible(!warning.isEmpty());
    const QString last = lastLineText();
    m_lastLine->setText(last);
    m_lastLine->setVisible(!last.isEmpty());
}

} // namespace tovrel
