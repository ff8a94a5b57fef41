/*
 * Builds the frameless modal form over pp1 and etc1 and keeps it open until its exit button is
 * pressed. Text boxes write each keystroke into the table buffers, while the radio buttons are
 * read only when pressExit hands them to storeAndCommit. pressExit then reports or reverts a
 * failed save and closes. m_leaving is what lets a close event through, and the main screen stays
 * disabled from the end of the constructor until pressExit or the destructor enables it.
 */
#include "basedata/data_conditions_dialog.h"

#include "basedata/data_conditions_grid.h"
#include "platform/core/dialogs.h"
#include "platform/localtable/table_error.h"
#include "platform/ui/dialog_frame.h"
#include "platform/ui/plant_icon.h"
#include "shell/main_screen.h"
#include "shell/run_state.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tovrel::basedata {
namespace {

const QString kHeading = QStringLiteral("동하중 관리 위한 기초자료");
const QString kExitTip = QStringLiteral("기초자료 관리 나가기!!!");
const QString kNotLogged = QStringLiteral("변경 기록을 QC 데이터베이스에 남길 수 없어 저장하지 않았습니다.\n"
                                          "고친 내용은 취소됩니다.\n\n");
const QString kLogNotCommitted =
    QStringLiteral("자료는 저장했으나 변경 기록을 QC 데이터베이스에 남기지 못했습니다.\n\n");
const QString kCommitFailed =
    QStringLiteral("다른 곳에서 먼저 고친 자료라 저장하지 못했습니다.\n고친 내용은 취소됩니다.");

constexpr int kGridColumnWidth = 30;
constexpr int kGridFontSize = 12;

// The captions the form shows on disabled buttons.
QPushButton* captionButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setEnabled(false);
    button->setAutoDefault(false);
    return button;
}

// The id is the enum value of the option, which lets showOptions find the button from the value
// and chosenOptions cast the checked id back. Ids must not be negative, as checkedId() gives -1
// for no choice.
QRadioButton* addOption(QButtonGroup* group, const QString& caption, const QString& objectName, int id,
                        QWidget* parent) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(objectName);
    group->addButton(button, id);
    return button;
}

} // namespace

// m_conditions is built from m_ctx, so m_ctx has to stay declared before it. Opening the tables
// comes before any widget is made, and a missing table throws from here.
DataConditionsDialog::DataConditionsDialog(DataConditionsContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(context),
      m_conditions(m_ctx.tables, m_ctx.state, m_ctx.work) {
    setObjectName(QStringLiteral("ss"));
    setWindowTitle(kCaption);
    setModal(true);

    QFrame* frame = raisedFrame(this);
    QLabel* heading = dialogHeading(kHeading, frame, 1.3);
    heading->setAlignment(Qt::AlignCenter);

    // Water source and correction scale.
    m_source = new QButtonGroup(this);
    auto* water1 = addOption(m_source, QStringLiteral(" WATER1 "), QStringLiteral("water1"),
                             static_cast<int>(WaterSource::Water1), frame);
    auto* qc = addOption(m_source, QStringLiteral(" QC "), QStringLiteral("qc"),
                         static_cast<int>(WaterSource::Qc), frame);
    // A second group keeps the scale independent of the water source; radio buttons with one
    // parent and no groups would exclude each other across both rows.
    m_scale = new QButtonGroup(this);
    auto* w1w2 = addOption(m_scale, QStringLiteral(" W1/W2 "), QStringLiteral("w1w2"),
                           static_cast<int>(CorrectionScale::W1W2), frame);
    auto* w1 = addOption(m_scale, QStringLiteral(" W1 "), QStringLiteral("w1"),
                         static_cast<int>(CorrectionScale::W1), frame);
    auto* w2 = addOption(m_scale, QStringLiteral(" W2 "), QStringLiteral("w2"),
                         static_cast<int>(CorrectionScale::W2), frame);

    auto* settings = new QGridLayout;
    settings->addWidget(captionButton(QStringLiteral("물"), frame), 0, 0);
    settings->addWidget(water1, 0, 1);
    settings->addWidget(qc, 0, 2);
    settings->addWidget(captionButton(QStringLiteral("표면수"), frame), 1, 0);
    settings->addWidget(w1w2, 1, 1);
    settings->addWidget(w1, 1, 2);
    settings->addWidget(w2, 1, 3);

    // W1 : W2 ratio and the dilution factors "1 : n".
    auto* ratio = new QHBoxLayout;
    // Up to 999 means three digits, and false binds the box to pp1; the dilution boxes below pass
    // true for etc1.
    ratio->addWidget(addBox(QStringLiteral("lq1"), 999, false));
    ratio->addWidget(new QLabel(QStringLiteral(":"), frame));
    ratio->addWidget(addBox(QStringLiteral("lq2"), 999, false));
    ratio->addStretch();
    settings->addWidget(captionButton(QStringLiteral("비  율"), frame), 2, 0);
    settings->addWidget(captionButton(QStringLiteral("W1     W2"), frame), 2, 1);
    settings->addLayout(ratio, 2, 2, 1, 2);
    // Adds one "1 : n" line at the given layout row. The left 1 is a disabled box bound to no
    // field; only n, a single digit 0 to 9, is stored.
    const auto dilution = [&](const QString& caption, const QString& field, int row) {
        auto* one = new QLineEdit(QStringLiteral("1"), frame);
        one->setEnabled(false);
        one->setAlignment(Qt::AlignRight);
        one->setMaximumWidth(40);
        auto* line = new QHBoxLayout;
        line->addWidget(one);
        line->addWidget(new QLabel(QStringLiteral(":"), frame));
        line->addWidget(addBox(field, 9, true));
        line->addStretch();
        settings->addWidget(captionButton(caption, frame), row, 0);
        settings->addLayout(line, row, 1, 1, 3);
    };
    dilution(QStringLiteral("희석1"), QStringLiteral("admult"), 3);
    dilution(QStringLiteral("희석2"), QStringLiteral("admult1"), 4);

    // The per-material values.
    m_model = new DataConditionsGrid([this]() -> localtable::Table& { return m_conditions.pp1(); },
                                     m_ctx.dialogs, this);
    m_grid = new QTableView(frame);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    QFont gridFont = m_grid->font();
    gridFont.setPointSize(kGridFontSize);
    m_grid->setFont(gridFont);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setMinimumSectionSize(kGridColumnWidth);
    m_grid->horizontalHeader()->setDefaultSectionSize(kGridColumnWidth);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Comes after the font is set and before rowHeight(0) is read below, since the grid's fixed
    // height is built from that row height.
    m_grid->resizeRowsToContents();
    // The scroll bars are off, so the fixed size must hold every column: 17 columns of 30 pixels
    // make 510, plus the frame on both sides.
    const int gridWidth = kGridColumnWidth * m_model->columnCount() + 2 * m_grid->frameWidth();
    m_grid->setFixedSize(gridWidth, m_grid->horizontalHeader()->sizeHint().height() + m_grid->rowHeight(0) +
                                        2 * m_grid->frameWidth());

    auto* exit = new QPushButton(frame);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setToolTip(kExitTip);
    exit->setIcon(plantIcon(m_ctx.iconFolder, QStringLiteral("stop_close.ico"),
                            QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton));
    exit->setIconSize(QSize(32, 32));
    // Push buttons in a QDialog are auto-default, so without this Enter in an entry box could
    // press exit and commit.
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &DataConditionsDialog::pressExit);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(exit);

    QVBoxLayout* inner = fillWithFrame(this, frame);
    inner->addWidget(heading);
    inner->addLayout(settings);
    inner->addWidget(captionButton(QStringLiteral("배합자료"), frame), 0, Qt::AlignLeft);
    inner->addWidget(m_grid);
    inner->addLayout(bottom);

    showOptions(m_conditions.options());
    // Stays the last step: if something above throws, the destructor does not run, and a main
    // screen disabled earlier would remain disabled.
    setMainScreenEnabled(false);
}

DataConditionsDialog::~DataConditionsDialog() {
    // Covers a dialog that is deleted without its exit button, as when the parent is torn down.
    setMainScreenEnabled(true);
}

// Makes an entry box bound to one field of etc1 or pp1, named after the field so that box() can
// find it. It is created on the dialog and moves to the frame with the layout it is put in.
QLineEdit* DataConditionsDialog::addBox(const QString& field, int maxValue, bool onEtc) {
    auto* box = new QLineEdit(this);
    box->setObjectName(field);
    box->setValidator(new QIntValidator(0, maxValue, box));
    // The length follows from the limit: 999 allows three characters, 9 allows one.
    box->setMaxLength(QString::number(maxValue).size());
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(60);
    localtable::Table& table = onEtc ? m_conditions.etc1() : m_conditions.pp1();
    // A field without a number leaves the box empty; otherwise the value is shown without
    // decimals.
    if (const std::optional<double> value = table.number(field))
        box->setText(QString::number(*value, 'f', 0));
    // textEdited fires for typing only, so filling the box from code never writes back to the
    // table. The table is fetched again on each edit, which puts pp1 on its first record before
    // the write.
    connect(box, &QLineEdit::textEdited, this, [this, field, onEtc](const QString& text) {
        localtable::Table& edited = onEtc ? m_conditions.etc1() : m_conditions.pp1();
        // An emptied box stores null, not 0.
        edited.setValue(field, text.isEmpty() ? QVariant() : QVariant(text.toInt()));
    });
    return box;
}

void DataConditionsDialog::showOptions(const WaterOptions& options) {
    m_source->button(static_cast<int>(options.source))->setChecked(true);
    // No button has the id of None, so button() would return null for it. Skipping it leaves the
    // scale without a choice.
    if (options.scale != CorrectionScale::None)
        m_scale->button(static_cast<int>(options.scale))->setChecked(true);
}

WaterOptions DataConditionsDialog::chosenOptions() const {
    WaterOptions options;
    options.source =
        m_source->checkedId() == static_cast<int>(WaterSource::Qc) ? WaterSource::Qc : WaterSource::Water1;
    // Nothing checked gives -1, which becomes None and is stored as "W2" by storedCorrectionScale.
    options.scale =
        m_scale->checkedId() < 0 ? CorrectionScale::None : static_cast<CorrectionScale>(m_scale->checkedId());
    return options;
}

QAbstractButton* DataConditionsDialog::option(const QString& objectName) const {
    // The search goes through all descendants, so it reaches the buttons inside the frame; an
    // unknown name gives null.
    return findChild<QAbstractButton*>(objectName);
}

QLineEdit* DataConditionsDialog::box(const QString& field) const {
    return findChild<QLineEdit*>(field);
}

void DataConditionsDialog::pressExit() {
    try {
        const DataConditions::Commit commit = m_conditions.storeAndCommit(
            chosenOptions(), m_ctx.connections.connection(m_ctx.state.nhnd), m_ctx.state.changeAuthor);
        // storeAndCommit returned before either table was committed, so reverting drops the
        // options and every typed value together. Both failure outcomes carry an error, which is
        // why it is read without a test.
        if (commit.saved == DataConditions::Saved::NotLogged) {
            m_conditions.revert();
            m_ctx.dialogs.message(kNotLogged + commit.error->sevenLineText(), kCaption, Icon::Stop);
        } else if (commit.saved == DataConditions::Saved::LogNotCommitted) {
            // No revert here, because the edits are already in the local files.
            m_ctx.dialogs.message(kLogNotCommitted + commit.error->sevenLineText(), kCaption,
                                  Icon::Exclamation);
        }
    } catch (const localtable::TableError& error) {
        // Other table errors leave before m_leaving is set, so the dialog does not close on them.
        if (error.kind() != localtable::TableErrorKind::Conflict) throw;
        // Another station changed these records since they were read: say so rather than
        // leave edits pending that can never be written.
        m_conditions.revert();
        m_ctx.dialogs.message(kCommitFailed, kCaption, Icon::Stop);
    }
    // Reached after a failed save as well: the message has been shown and the edits dropped, so
    // the dialog closes either way. Set before done() so that closeEvent no longer refuses.
    m_leaving = true;
    setMainScreenEnabled(true);
    done(QDialog::Accepted);
}

void DataConditionsDialog::closeEvent(QCloseEvent* event) {
    // Once m_leaving is set the event stays accepted, as Qt delivers it.
    if (!m_leaving) event->ignore();
}

void DataConditionsDialog::setMainScreenEnabled(bool enabled) {
    // Without a main screen in the state there is nothing to switch.
    if (m_ctx.state.tovrel) m_ctx.state.tovrel->setScreenEnabled(enabled);
}

void openDataConditionsDialog(DataConditionsContext context, QWidget* parent) {
    // On the heap: the shutdown handler may tear the parent down while the dialog is open.
    QPointer<DataConditionsDialog> dialog;
    try {
        // If the constructor throws, the pointer is never assigned and stays null.
        dialog = new DataConditionsDialog(context, parent);
    } catch (const localtable::TableError& error) {
        // A station without its local work tables: say which files are missing and go on.
        if (error.kind() != localtable::TableErrorKind::NotFound) throw;
        context.dialogs.message(error.message(), DataConditionsDialog::kCaption, Icon::Stop);
        return;
    }
    dialog->exec();
    // If the parent deleted the dialog during exec(), the QPointer is null by now and deleting
    // null does nothing.
    delete dialog.data();
}

} // namespace tovrel::basedata
