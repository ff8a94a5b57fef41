/*
 * Makes the line editors of the grid, limits their input to what the column's field holds, and
 * decides what a commit writes to the model. createEditor registers the line editor in m_open,
 * setEditorData fills it and remembers the starting text, and setModelData compares with that
 * text, asks the value check and writes. Enter and commitOpenEditors both commit before they
 * close, since the view calls setModelData on commitData. Date columns are left to the base
 * class's editor.
 */
#include "qc/qc_grid_delegate.h"

#include "qc/qc_grid_model.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace tovrel::qc {
namespace {

// Dynamic property on the line editor. That it is set means the editor was already filled; its
// value is the text setModelData compares with.
const char* const kInitialText = "initialText";

bool isNumberColumn(int column) {
    return QcGridModel::field(column).type == localtable::FieldType::Number;
}

// Whole digits that fit beside the decimals in the field's width (the point takes one).
int wholeDigits(const localtable::Field& field) {
    // Width 6 with 2 decimals leaves 6 - 2 - 1 = 3 whole digits; width 3 without decimals leaves
    // all 3.
    return field.decimals > 0 ? field.width - field.decimals - 1 : field.width;
}

QString refusedHint(int column) {
    const localtable::Field field = QcGridModel::field(column);
    if (!isNumberColumn(column)) return QStringLiteral("%1자까지 입력할 수 있습니다.").arg(field.width);
    const QString largest = QString::number(QcGridDelegate::largestNumber(column), 'f', field.decimals);
    if (field.decimals == 0)
        return QStringLiteral("0 이상의 정수만 입력할 수 있습니다 (최대 %1). 비우면 빈 값입니다.")
            .arg(largest);
    return QStringLiteral(
               "0 이상의 숫자만 입력할 수 있습니다 (소수 %1자리까지, 최대 %2). 비우면 빈 값입니다.")
        .arg(field.decimals)
        .arg(largest);
}

// The stored value as the editor starts with it: never the rounded text of the cell.
QString editText(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    // 15 significant digits give 0.1 back as "0.1"; 17 would show 0.10000000000000001.
    if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
    return value.toString().trimmed();
}

} // namespace

QcGridDelegate::QcGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    connect(this, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor) { m_open.removeAll(editor); });
}

void QcGridDelegate::commitOpenEditors() {
    // An editor destroyed without a closeEditor signal leaves a null pointer behind.
    m_open.removeAll(nullptr);
    // Works on a copy, because closeEditor runs the constructor's lambda, which removes from
    // m_open during the loop.
    const QList<QPointer<QWidget>> open = m_open;
    for (const QPointer<QWidget>& editor : open) {
        if (!editor) continue;
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

double QcGridDelegate::largestNumber(int column) {
    const localtable::Field field = QcGridModel::field(column);
    // One step of the last decimal below the next power of ten: width 6 with 2 decimals gives 1000
    // - 0.01 = 999.99.
    return std::pow(10.0, wholeDigits(field)) - std::pow(10.0, -field.decimals);
}

QWidget* QcGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const int column = index.column();
    if (QcGridModel::field(column).type == localtable::FieldType::Date)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const localtable::Field field = QcGridModel::field(column);
    if (isNumberColumn(column)) {
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // With 3 whole digits and 2 decimals this takes "999.99", ".5" and an empty text, and
        // refuses a fourth whole digit.
        const QString pattern =
            field.decimals > 0
                ? QStringLiteral("\\d{0,%1}(\\.\\d{0,%2})?").arg(wholeDigits(field)).arg(field.decimals)
                : QStringLiteral("\\d{0,%1}").arg(field.width);
        editor->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), editor));
    } else {
        editor->setMaxLength(field.width);
    }
    // A refused key shows why next to the cell instead of being dropped without a word.
    const QString hint = refusedHint(column);
    connect(editor, &QLineEdit::inputRejected, editor, [editor, hint] {
        editor->setStyleSheet(QStringLiteral("background: #ffd0d0;"));
        QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), hint, editor);
        // With the editor as context object, the timer does nothing if the editor is gone before
        // the 600 ms are over.
        QTimer::singleShot(600, editor, [editor] { editor->setStyleSheet({}); });
    });
    editor->installEventFilter(const_cast<QcGridDelegate*>(this));
    m_open.append(editor);
    return editor;
}

void QcGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The key that opened the editor may already have typed into it; keep that text.
    if (line->property(kInitialText).isValid()) return;
    const QString text = editText(index.data(Qt::EditRole));
    line->setProperty(kInitialText, text);
    line->setText(text);
}

void QcGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString text = line->text().trimmed();
    // Writing an untouched text back could replace the stored double by its 15-digit form and
    // would ask the value check for nothing.
    if (text == line->property(kInitialText).toString()) return; // left as it was
    if (!isNumberColumn(index.column())) {
        model->setData(index, text, Qt::EditRole);
        return;
    }
    if (text.isEmpty()) {
        // A null double, so that the cell becomes empty instead of 0.
        model->setData(index, QVariant(QMetaType::fromType<double>()), Qt::EditRole);
        return;
    }
    bool ok = false;
    // The C locale reads the point as decimal sign whatever the system's setting. A lone "."
    // passes the validator but is no number, so the cell keeps its value.
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || m_checking) return;
    if (m_valueCheck) {
        // Set only while the check runs: a commit arriving meanwhile returns above, and this outer
        // call does the write once the check allows it.
        m_checking = true;
        const bool allowed = m_valueCheck(index.column(), number);
        m_checking = false;
        if (!allowed) return;
    }
    model->setData(index, number, Qt::EditRole);
}

bool QcGridDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Without an onEnter handler the key goes on to the base class.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_onEnter) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // Runs after the commit and close, so the handler finds the typed value already in the
            // model.
            m_onEnter();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace tovrel::qc
