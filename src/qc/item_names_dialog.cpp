/*
 * Builds a modal form with one text field per column of the item-names table and carries the
 * values between the fields and the database. The constructor only lays out empty fields; load has
 * to run before the dialog is shown and puts the stored row into them. A save goes the other way:
 * enteredNames collects the fields, the densities are checked, and the stored row is read again so
 * that the differences can be logged with the update. Fields are found by column name, so layout,
 * filling and collecting all rest on the column tables of ItemNames. A database error in either
 * direction ends in stopRun.
 */
#include "qc/item_names_dialog.h"

#include "platform/core/dialogs.h"
#include "platform/text/leading_number.h"
#include "platform/ui/dialog_frame.h"
#include "platform/ui/plant_icon.h"
#include "qc/item_names_table.h"
#include "shell/change_log.h"
#include "shell/value_bounds.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tovrel::qc {
namespace {

const QString kNote = QStringLiteral("저장시 인쇄 항목명으로 표시됩니다");
const QString kSaved = QStringLiteral("항목명 업데이트 완료.");
const QString kSavedTitle = QStringLiteral("작업종료");
const QString kReadFailed = QStringLiteral("작업중지(3)");
const QString kSaveFailed = QStringLiteral("작업중지(4)");

// The label of a name field: "G1" … "AD4" for the materials, "SP1" … "SP4" for the spares.
QString nameLabel(const char* column) {
    // Upper case comes first because the replacement looks for capitals: "spare1" becomes "SPARE1"
    // and then "SP1", while "ad4" just becomes "AD4".
    return QString::fromLatin1(column).toUpper().replace(QLatin1String("SPARE"), QLatin1String("SP"));
}

const std::pair<const char*, const char*> kDensityLabels[] = {
    {"s1m", "S밀도"},
    {"s2m", "S2밀도"},
    {"g1m", "G밀도"},
};

// Typing into a field replaces its content: the whole text is selected when it gets the
// focus (after the mouse press that gave it, which would place the cursor otherwise).
class SelectAllField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // The zero delay puts the selection behind the event being handled now; with the field as
        // context, the call is dropped if the field is destroyed first.
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
    }
};

// QString::number writes a decimal point whatever the system locale, which suits the C locale of
// the fields' validator: 2.6 shows as "2.60".
QString densityText(double density) {
    return QString::number(density, 'f', 2);
}

} // namespace

ItemNamesDialog::ItemNamesDialog(ItemNamesContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(std::move(context)) {
    setObjectName(QStringLiteral("headers"));
    setWindowTitle(kCaption);
    setModal(true);

    // Without a title bar the frame and the heading say what the window is.
    QFrame* frame = raisedFrame(this);
    QLabel* heading = dialogHeading(kCaption, frame, 1.2);

    auto* grid = new QGridLayout;
    // A pair is a caption and its field side by side: pair 0 takes grid columns 0 and 1, pair 1
    // takes 2 and 3. The entry in m_fields is what lets field() find the input later.
    const auto addField = [&](const QString& column, const QString& label, int row, int pair) {
        auto* field = new SelectAllField(frame);
        field->setObjectName(column);
        field->setMinimumWidth(150);
        auto* caption = new QLabel(label, frame);
        caption->setBuddy(field);
        grid->addWidget(caption, row, pair * 2);
        grid->addWidget(field, row, pair * 2 + 1);
        m_fields.emplace_back(column, field);
        return field;
    };
    // The materials on the left, the admixtures and spare values on the right.
    const auto names = ItemNames::nameColumns();
    constexpr int kLeftRows = 9;
    // With nine rows to a pair, g1 to c3 (i = 0 … 8) fill the left one; ad1 (i = 9) gets row 9 % 9
    // = 0 in pair 9 / 9 = 1, and spare4 (i = 16) ends in row 7.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int n = static_cast<int>(i);
        addField(QString::fromLatin1(names[i].first), nameLabel(names[i].first), n % kLeftRows,
                 n / kLeftRows);
    }
    int row = kLeftRows;
    for (const auto& [column, label] : kDensityLabels) {
        QLineEdit* field = addField(QString::fromLatin1(column), QString::fromUtf8(label), row++, 0);
        // This only restrains typing: text set by fill does not pass through it, and pressSave
        // checks the bounds of a density separately.
        auto* validator = new QDoubleValidator(0, 99.99, 2, field);
        validator->setNotation(QDoubleValidator::StandardNotation);
        validator->setLocale(QLocale::c());
        field->setValidator(validator);
        field->setAlignment(Qt::AlignRight);
    }

    auto* note = new QLabel(kNote, frame);
    note->setObjectName(QStringLiteral("note"));

    auto* save = new QPushButton(QStringLiteral("저장"), frame);
    save->setObjectName(QStringLiteral("save"));
    save->setIcon(plantIcon(m_ctx.iconFolder, QStringLiteral("save_f.ico"), QStringLiteral("document-save"),
                            QStyle::SP_DialogSaveButton));
    auto* exit = new QPushButton(QStringLiteral("종료"), frame);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setIcon(plantIcon(m_ctx.iconFolder, QStringLiteral("stop_close.ico"),
                            QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton));
    for (QPushButton* button : {save, exit}) {
        button->setIconSize(QSize(24, 24));
        button->setMinimumHeight(36);
        // A push button in a dialog is an auto-default button otherwise, and Enter in a text field
        // would press one of them.
        button->setAutoDefault(false);
    }
    connect(save, &QPushButton::clicked, this, &ItemNamesDialog::pressSave);
    connect(exit, &QPushButton::clicked, this, &ItemNamesDialog::pressExit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(exit);

    QVBoxLayout* inner = fillWithFrame(this, frame);
    inner->addWidget(heading);
    inner->addLayout(grid);
    inner->addWidget(note);
    inner->addLayout(buttons);
}

// Gives null for an unknown column. The callers here use the result unchecked, so each column in
// the ItemNames tables and in kDensityLabels needs a field made by the constructor.
QLineEdit* ItemNamesDialog::field(const QString& column) const {
    for (const auto& [name, field] : m_fields)
        if (name == column) return field;
    return nullptr;
}

bool ItemNamesDialog::load() {
    const ItemNamesRead read = readItemNames(m_ctx.qc);
    if (!read.ok()) {
        stopRun(*read.error, kReadFailed);
        return false;
    }
    fill(read.names);
    return true;
}

void ItemNamesDialog::fill(const ItemNames& names) {
    for (const auto& [column, member] : ItemNames::nameColumns())
        field(QString::fromLatin1(column))->setText(names.*member);
    for (const auto& [column, member] : ItemNames::densityColumns())
        field(QString::fromLatin1(column))->setText(densityText(names.densities.*member));
}

ItemNames ItemNamesDialog::enteredNames() const {
    ItemNames names;
    for (const auto& [column, member] : ItemNames::nameColumns())
        names.*member = field(QString::fromLatin1(column))->text().trimmed();
    for (const auto& [column, member] : ItemNames::densityColumns())
        names.densities.*member = leadingNumber(field(QString::fromLatin1(column))->text());
    return names;
}

// The densities are checked before the database is touched; the first one refused gets the focus
// and ends the save, with all entries left as typed.
void ItemNamesDialog::pressSave() {
    const ItemNames entered = enteredNames();
    for (const auto& [column, label] : kDensityLabels) {
        const double density = leadingNumber(field(QString::fromLatin1(column))->text());
        if (const std::optional<QString> refusal =
                outOfBounds(QString::fromUtf8(label), Bound::Density, density)) {
            m_ctx.dialogs.message(*refusal, kCaption, Icon::Exclamation);
            field(QString::fromLatin1(column))->setFocus();
            return;
        }
    }
    const std::optional<db::DbError> failed = runLoggedChange(m_ctx.qc, m_ctx.author, [&] {
        // The old values have to be read before the update overwrites them, since the log entries
        // come from comparing the two. If this read fails, its error is returned with no changes
        // and the update is not tried.
        const ItemNamesRead before = readItemNames(m_ctx.qc);
        if (!before.ok()) return ChangeOutcome{before.error, {}};
        return ChangeOutcome{saveItemNames(m_ctx.qc, entered),
                             changedValues(QStringLiteral("headers"), QStringLiteral("모든 행"),
                                           loggedValues(before.names), loggedValues(entered))};
    });
    if (const std::optional<db::DbError> error = failed) {
        stopRun(*error, kSaveFailed);
        return;
    }
    m_ctx.dialogs.message(kSaved, kSavedTitle);
}

void ItemNamesDialog::pressExit() {
    reject();
}

void ItemNamesDialog::stopRun(const db::DbError& error, const QString& title) {
    m_ctx.dialogs.message(error.sevenLineText(), title);
    // Closing first ends the dialog's event loop before the shutdown handler runs. That handler
    // may destroy this dialog, so nothing may use a member after it, and callers return at once.
    reject();
    if (m_ctx.shutdown) m_ctx.shutdown();
}

void openItemNamesDialog(ItemNamesContext context, QWidget* parent) {
    // On the heap: the shutdown handler may tear the main window down, and this dialog with
    // it, while the dialog is still open.
    QPointer<ItemNamesDialog> dialog = new ItemNamesDialog(std::move(context), parent);
    // After a failed load the dialog may already be gone; the false result keeps exec from being
    // reached, and the QPointer is then null, which delete accepts.
    if (dialog->load()) dialog->exec();
    delete dialog.data();
}

} // namespace tovrel::qc
