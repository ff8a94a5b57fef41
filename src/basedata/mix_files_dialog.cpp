/*
 * Lays out the window for adding, deleting and checking mix files and passes each choice on to
 * MixFiles, which asks and reports by itself. A pick arrives as a list index, is turned into a
 * file number from the item's text, and goes to add or erase. The focus then moves to the check
 * button. Nothing waits for the window to close: the files have changed by the time the call
 * returns.
 */
#include "basedata/mix_files_dialog.h"

#include "platform/ui/choice_box.h"
#include "platform/ui/plant_icon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovrel::basedata {
namespace {

const QString kHeading = QStringLiteral("시 방 배 합 자 료");
const QString kCancelTip = QStringLiteral("'0' 번 취소");
const QString kCheckTip = QStringLiteral("자료를 확인합니다.");
const QString kExitTip = QStringLiteral("자료 관리 나가기!!!");

ChoiceBox* numberBox(const QString& objectName, const QStringList& mixNumbers, QWidget* parent) {
    auto* box = new ChoiceBox(parent);
    box->setObjectName(objectName);
    box->addItems(mixNumbers);
    box->setToolTip(kCancelTip);
    // Set before the constructor connects the signals, so choosing the starting item cannot start
    // an add or an erase.
    box->setCurrentIndex(0);
    return box;
}

// The number a box offers at `index`: its text read as a digit, 0 (cancel) otherwise.
int chosenNumber(const QComboBox& box, int index) {
    bool ok = false;
    // The text counts, not the position, so the list may be in any order. An index outside the
    // list gives an empty text and so 0, which MixFiles ignores.
    const int n = box.itemText(index).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

MixFilesDialog::MixFilesDialog(MixFiles files, Dialogs& dialogs, const QStringList& mixNumbers,
                               const QString& iconFolder, QWidget* parent)
    : QDialog(parent), m_files(std::move(files)), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("baehap"));
    setWindowTitle(kCaption);
    setModal(true);

    auto* heading = new QLabel(kHeading, this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    // Scaled from the font in use, so the heading keeps its proportion: 10 points become 14.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);

    // Each acts on a number picked on its opened list only: a wheel notch erased a file once.
    ChoiceBox* add = numberBox(QStringLiteral("add"), mixNumbers, this);
    ChoiceBox* erase = numberBox(QStringLiteral("erase"), mixNumbers, this);
    connect(add, &ChoiceBox::chosen, this, &MixFilesDialog::chooseAdd);
    connect(erase, &ChoiceBox::chosen, this, &MixFilesDialog::chooseErase);
    m_add = add;
    m_erase = erase;

    // Each line reads as a phrase with the number in front, such as "3 번배합 추가".
    auto* boxes = new QGridLayout;
    boxes->addWidget(m_add, 0, 0);
    boxes->addWidget(new QLabel(QStringLiteral("번배합"), this), 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("추가"), this), 0, 2);
    boxes->addWidget(m_erase, 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("번배합"), this), 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("삭제"), this), 1, 2);

    m_check = new QPushButton(QStringLiteral("확  인"), this);
    m_check->setObjectName(QStringLiteral("check"));
    m_check->setToolTip(kCheckTip);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one; both buttons here turn that off.
    m_check->setAutoDefault(false);
    connect(m_check, &QPushButton::clicked, this, &MixFilesDialog::pressCheck);

    auto* exit = new QPushButton(this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setToolTip(kExitTip);
    exit->setIcon(plantIcon(iconFolder, QStringLiteral("stop_close.ico"), QStringLiteral("application-exit"),
                            QStyle::SP_DialogCloseButton));
    exit->setIconSize(QSize(32, 32));
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, &MixFilesDialog::pressExit);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
}

void MixFilesDialog::chooseAdd(int index) {
    m_files.add(chosenNumber(*m_add, index), m_dialogs);
    // Moves on whatever the outcome, a cancel or failure included, so that further keys go to the
    // harmless check button and not to the number box.
    m_check->setFocus();
}

void MixFilesDialog::chooseErase(int index) {
    // The index belongs to the erase box, so the number must be read from that box and not from
    // the add box.
    m_files.erase(chosenNumber(*m_erase, index), m_dialogs);
    m_check->setFocus();
}

void MixFilesDialog::pressCheck() {
    // Looks at the disk on every press, so files added or erased a moment ago are already counted.
    m_files.check(m_dialogs);
}

void MixFilesDialog::pressExit() {
    // Closes with the accepted result; there is nothing left to save or undo.
    accept();
}

} // namespace tovrel::basedata
