/*
 * Builds the screen's controls and ties them to the frame object and the three editors, which hold
 * the data. A user's action goes to the frame first, and the control is then set from what the
 * frame holds, so a refused or failed change falls back to the old value on screen. The views that
 * depend on the changed value are reloaded after that. The frame and the editors share one run
 * state through their contexts, so a unit or date set by one is seen by the others.
 */
#include "basedata/super_screen.h"

#include "basedata/mix_design_editor_view.h"
#include "basedata/time_band_editor_view.h"
#include "basedata/tolerance_editor_view.h"
#include "platform/core/clock.h"
#include "platform/ui/choice_box.h"
#include "platform/ui/date_field.h"
#include "platform/ui/plant_icon.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tovrel::basedata {
namespace {

const QString kDateFormat = QStringLiteral("yyyy.MM.dd");

} // namespace

// The context is copied into each member, but it consists of references, so the run state,
// connections and dialogs must outlive the screen.
SuperScreen::SuperScreen(SuperScreenContext context, const Clock& clock, const QString& iconFolder,
                         QWidget* parent)
    : QWidget(parent), m_ctx(context), m_frame(context), m_mixEditor(context), m_bandEditor(context),
      m_toleranceEditor(context) {
    setObjectName(QStringLiteral("super"));
    setWindowTitle(kCaption);
    // Closing deletes the screen, so it has to be created with new, and pointers to it are invalid
    // once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);

    // The unit and the mix number act on an entry picked on the opened list only: a wheel
    // notch over the mix number once rewrote the plant's current mix at every step.
    auto* unit = new ChoiceBox(this);
    unit->setObjectName(QStringLiteral("unit"));
    unit->addItems({SuperScreenFrame::unitEntry(1), SuperScreenFrame::unitEntry(2)});
    // List positions count from 0 and units from 1: picking position 1 chooses unit 2.
    connect(unit, &ChoiceBox::chosen, this, [this](int index) { chooseUnit(index + 1); });
    m_unit = unit;

    m_printMode = new QCheckBox(this);
    m_printMode->setObjectName(QStringLiteral("printMode"));
    // Qt sends clicked for the user's clicks but not for setChecked, so showPrintMode can set the
    // tick without coming back into pressPrintMode.
    connect(m_printMode, &QCheckBox::clicked, this, &SuperScreen::pressPrintMode);

    auto* mixNumber = new ChoiceBox(this);
    mixNumber->setObjectName(QStringLiteral("mixNumber"));
    mixNumber->addItems(m_ctx.state.amsx);
    // The list position is passed on as the mix number itself, so amsx must stay in the order '0',
    // '1', '2' and so on; position 3 has to be '3'.
    connect(mixNumber, &ChoiceBox::chosen, this, [this](int index) { chooseMixNumber(index); });
    m_mixNumber = mixNumber;

    m_workDate = new DateField(clock.today(), m_ctx.dialogs, kEntryRefusalTitle, this);
    m_workDate->setObjectName(QStringLiteral("workDate"));
    m_workDate->setMaximumWidth(140);
    // The filter lets the screen see Escape before the date field handles it.
    m_workDate->installEventFilter(this);
    m_workDate->setOnConfirmed([this](const QDate& date) { m_frame.setWorkDate(date); });

    auto* exit = new QToolButton(this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setToolTip(QStringLiteral("기초자료 관리 나가기!!!"));
    exit->setIcon(plantIcon(iconFolder, QStringLiteral("stop_close.ico"), QStringLiteral("application-exit"),
                            QStyle::SP_DialogCloseButton));
    exit->setIconSize(QSize(32, 32));
    connect(exit, &QToolButton::clicked, this, &SuperScreen::pressExit);

    auto* frameControls = new QHBoxLayout;
    frameControls->addWidget(new QLabel(QStringLiteral("호 기"), this));
    frameControls->addWidget(m_unit);
    frameControls->addSpacing(16);
    frameControls->addWidget(new QLabel(QStringLiteral("인쇄"), this));
    frameControls->addWidget(m_printMode);
    frameControls->addSpacing(16);
    frameControls->addWidget(m_mixNumber);
    frameControls->addWidget(new QLabel(QStringLiteral("번배합"), this));
    frameControls->addSpacing(16);
    frameControls->addWidget(new QLabel(QStringLiteral("작업일자"), this));
    frameControls->addWidget(m_workDate);
    frameControls->addStretch();
    frameControls->addWidget(exit);

    // Opening, in its order: the tolerance grids, the frame controls, the mix designs, the bands.
    m_toleranceView = new ToleranceEditorView(m_toleranceEditor, this);
    m_toleranceView->reload();
    // This fills the unit, print mode, mix number and work date that the next lines read, so it
    // has to come before them.
    m_frame.open(clock.today());
    m_unit->setCurrentIndex(m_frame.unit() - 1);
    showPrintMode();
    m_mixNumber->setCurrentIndex(m_frame.mixNumber());
    // Taken from the frame and not from the date the field was made with, because the clock is
    // asked twice and midnight may fall in between.
    m_workDate->setDate(m_frame.workDate());
    m_mixView = new MixDesignEditorView(m_mixEditor, this);
    m_mixView->reload();
    m_bandView = new TimeBandEditorView(m_bandEditor, this);
    m_bandView->reload();

    auto* bandBox = new QGroupBox(this);
    (new QVBoxLayout(bandBox))->addWidget(m_bandView);
    auto* toleranceBox = new QGroupBox(this);
    (new QVBoxLayout(toleranceBox))->addWidget(m_toleranceView);

    // The mix designs take the height left over; the bands and tolerances are as tall as
    // their rows.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addLayout(frameControls);
    layout->addWidget(m_mixView, 1);
    layout->addWidget(bandBox);
    layout->addWidget(toleranceBox);
}

SuperScreen::~SuperScreen() = default;

void SuperScreen::showPrintMode() {
    m_printMode->setChecked(m_frame.synthesized());
    m_printMode->setText(SuperScreenFrame::printModeCaption(m_frame.synthesized()));
}

// The mix design grid stays: it always shows unit 1's current mix number.
void SuperScreen::chooseUnit(int unit) {
    // The frame stores the unit in the run state and reads its print mode first; the controls and
    // views are refreshed only afterwards.
    m_frame.chooseUnit(unit);
    m_unit->setCurrentIndex(m_frame.unit() - 1);
    showPrintMode();
    m_toleranceView->reload();
    m_bandView->reload();
    update();
}

// The box has already flipped its tick when this runs. The result can be dropped because
// showPrintMode sets the tick back from the frame: after a No to the question the mode is
// unchanged and the tick disappears again.
void SuperScreen::pressPrintMode(bool ticked) {
    (void)m_frame.setPrintMode(ticked);
    showPrintMode();
}

void SuperScreen::chooseMixNumber(int mixNumber) {
    m_frame.chooseMixNumber(mixNumber);
    // After a failed write the frame still has the old number, so the box returns to it.
    m_mixNumber->setCurrentIndex(m_frame.mixNumber());
    m_mixView->reload();
}

void SuperScreen::confirmWorkDate() {
    m_workDate->confirm();
}

void SuperScreen::pressExit() {
    close();
}

bool SuperScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_workDate && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Returning true keeps the key from the date field after the screen has been told to
        // close.
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SuperScreen::closeEvent(QCloseEvent* event) {
    // Qt can deliver a close event again before the deferred deletion happens; the flag makes the
    // frame's closing work run just once.
    if (!m_closed) {
        m_closed = true;
        m_frame.close();
    }
    event->accept();
}

} // namespace tovrel::basedata
