#include "listings/totals_screen.h"

#include "listings/listing_report.h"
#include "platform/text/date_text.h"
#include "platform/text/leading_number.h"
#include "platform/ui/date_field.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tovrel::listings {
namespace {

const QString kDateTitle = QStringLiteral("슈퍼프린트 집계");

QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// An option of the job group: the whole row answers a click, not only its circle and
// caption, so a click beside the caption of the selected option runs it as well.
class OptionButton final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

TotalsScreen::TotalsScreen(TotalsScreenContext context)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ctx(std::move(context)) {
    // A dialog window with a title and a close button: the window manager keeps it above the
    // window that opened it, so its close button never ends up hidden under the main window.
    setObjectName(QStringLiteral("tot_day1"));
    setWindowTitle(kTotalsTitle);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* heading = new QLabel(QStringLiteral("슈 퍼 프 린 트  자 료"), this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setEnabled(false);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    for (auto [field, name] : {std::pair{&m_from, "startDate"}, {&m_to, "endDate"}}) {
        *field = new DateField(m_ctx.clock.today().addDays(-1), m_ctx.dialogs, kDateTitle, this);
        (*field)->setObjectName(QLatin1String(name));
    }
    // The m³ total is an output: the whole figure, never cut to a mask's four digits.
    m_total = new QLineEdit(totalM3Text(0), this);
    m_total->setObjectName(QStringLiteral("totalField"));
    m_total->setReadOnly(true);
    m_total->setFocusPolicy(Qt::NoFocus);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Up to four characters, looked up whatever their number when the field is left: a mask
    // of four required characters would let a shorter code pass unchecked.
    m_code = new QLineEdit(QStringLiteral("    "), this);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setMaxLength(4);
    connect(m_code, &QLineEdit::returnPressed, this, &TotalsScreen::checkCode);
    for (QLineEdit* field : {static_cast<QLineEdit*>(m_from), static_cast<QLineEdit*>(m_to), m_code})
        field->installEventFilter(this);

    auto* fields = new QGridLayout;
    fields->addWidget(caption(QStringLiteral("작 업 일 자"), this), 0, 0);
    fields->addWidget(m_from, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("~"), this), 0, 2);
    fields->addWidget(m_to, 0, 3);
    fields->addWidget(caption(QStringLiteral("읽 은 총 량"), this), 1, 0);
    fields->addWidget(m_total, 1, 1);
    fields->addWidget(caption(QStringLiteral("규격번호"), this), 1, 2);
    fields->addWidget(m_code, 1, 3);

    m_options = new QButtonGroup(this);
    auto* optionBox = new QVBoxLayout;
    const std::pair<TotalsOption, QString> choices[] = {
        {TotalsOption::ByDate, QStringLiteral("일자별 자료집계")},
        {TotalsOption::ByMix, QStringLiteral("규격별 자료집계")},
        {TotalsOption::MixListing, QStringLiteral("규격별 자료인쇄")}};
    for (const auto& [option, text] : choices) {
        auto* button = new OptionButton(text, this);
        button->setObjectName(QStringLiteral("option%1").arg(static_cast<int>(option)));
        m_options->addButton(button, static_cast<int>(option));
        optionBox->addWidget(button);
    }
    m_options->button(static_cast<int>(TotalsOption::ByDate))->setChecked(true);
    // clicked, not toggled: only the user's click on an option runs its job.
    connect(m_options, &QButtonGroup::idClicked, this,
            [this](int id) { runOption(static_cast<TotalsOption>(id)); });

    m_busy = new QLabel(kBusyNote, this);
    m_busy->setObjectName(QStringLiteral("busyNote"));
    m_busy->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_busy->hide();

    auto* quit = new QPushButton(this);
    quit->setObjectName(QStringLiteral("quitButton"));
    quit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    quit->setToolTip(QStringLiteral("출하관리 프로그램을 끝냄니다."));
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_busy);
    bottom->addStretch();
    bottom->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(fields);
    layout->addLayout(optionBox);
    layout->addLayout(bottom);

    if (m_ctx.opener) m_ctx.opener->setEnabled(false);
}

TotalsScreen::~TotalsScreen() {
    // Covers a screen that is destroyed without having been closed. The pointer is a QPointer and
    // turns null if the opener went first, hence the check.
    if (m_ctx.opener) m_ctx.opener->setEnabled(true);
}

// Looks the typed code up in the mix file, which is read again at each check. The comparison is
// between numbers, not texts. An unknown code only brings a message: the field keeps its text and
// no later job is held back here.
void TotalsScreen::checkCode() {
    const auto mixFile = readMixFile(m_ctx.work, QString::number(m_ctx.mixNumber), m_ctx.dialogs);
    // Without a mix file there is nothing to compare with, so the code is not called unknown.
    if (!mixFile) return;
    const double code = leadingNumber(m_code->text());
    for (const MixFileRow& row : *mixFile)
        if (row.code == code) return;
    m_ctx.dialogs.message(kUnknownCode);
}

// Asked by the running job through hooks.escapePressed. Events are let through only when more than
// 100 ms have passed since the last time: after a pass at 0 ms, a call at 50 ms skips them and one
// at 150 ms takes them. m_lastEvents starts at 0, so the first call takes them at once.
bool TotalsScreen::escapeDuringJob() {
    // The window's keys are taken in now and then while the files are read.
    if (QDateTime::currentMSecsSinceEpoch() - m_lastEvents > 100) {
        m_lastEvents = QDateTime::currentMSecsSinceEpoch();
        // The first pass leaves user input and sockets waiting; the second takes everything, key
        // presses included, while m_running is still set.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        QCoreApplication::processEvents();
    }
    // The flag is cleared as it is read, so one press is reported to the job once.
    const bool pressed = m_escape;
    m_escape = false;
    return pressed;
}

void TotalsScreen::runOption(TotalsOption option) {
    // The window's events are taken in while a job reads, clicks included: a click on an
    // option then must not start a second job over the tables the first one holds.
    if (m_running) return;
    if (m_ctx.opener) m_ctx.opener->window()->setWindowTitle(kVerifyingCaption);
    // A day that does not exist never reaches the job (it would walk the days for ever).
    for (DateField* field : {m_from, m_to})
        if (!parseDateText(field->text()).isValid()) {
            field->confirm(); // refuses it and shows the field's date again
            return;
        }
    const TotalsRequest request{option, parseDateText(m_from->text()), parseDateText(m_to->text()),
                                m_code->text()};
    TotalsHooks hooks;
    hooks.busy = [this](bool on) {
        m_busy->setVisible(on);
        m_busy->repaint();
    };
    hooks.escapePressed = [this] { return escapeDuringJob(); };
    m_running = true;
    const auto result = runTotalsJob(request, m_ctx.folder, m_ctx.clock.today(), m_ctx.dialogs, hooks);
    m_running = false;
    if (!result) return;
    m_total->setText(totalM3Text(result->m3));
    (void)showAndOfferPrint(result->reportPath, m_ctx.viewer, m_ctx.dialogs, m_ctx.printer);
}

void TotalsScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        escapeKey();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TotalsScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_code) {
        // Leaving the field checks the code; a message box or menu taking the focus for a
        // moment is not leaving it.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) checkCode();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        escapeKey();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Esc while a job reads ends the day's file; otherwise it closes the screen.
void TotalsScreen::escapeKey() {
    if (m_running)
        m_escape = true;
    else
        close();
}

void TotalsScreen::closeEvent(QCloseEvent* event) {
    // The opener is enabled here and not left to the destructor, since closing does not destroy
    // the object and that may come much later.
    if (m_ctx.opener) m_ctx.opener->setEnabled(true);
    event->accept();
}

} // namespace tovrel::listings
