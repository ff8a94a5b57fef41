#include "basedata/time_band_editor_view.h"

#include "basedata/super_screen_grid_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tovrel::basedata {
namespace {

// The captions over groups of entry boxes: the first column and the number of columns.
struct BoxGroup {
    const char* caption;
    int first;
    int count;
};
constexpr BoxGroup kGroups[] = {
    {"이후", TimeBandEditor::Time, 1},    {"골    재", TimeBandEditor::Smg1, 3}, {"모  래", TimeBandEditor::Sms1, 3},
    {"G1속", TimeBandEditor::Ejg1s1, 3}, {"G2속", TimeBandEditor::Ejg2s1, 3},   {"S1속", TimeBandEditor::Ejs1g1, 3},
    {"S2속", TimeBandEditor::Ejs2g1, 3}, {"S3속", TimeBandEditor::Ejs3g1, 3},   {"슬러지", TimeBandEditor::Hoy1, 1},
};

} // namespace

TimeBandEditorView::TimeBandEditorView(TimeBandEditor& editor, QWidget* parent) : QWidget(parent), m_editor(editor) {
    setObjectName(QStringLiteral("timeBandEditor"));
    QStringList captions;
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column) captions << TimeBandEditor::caption(column);
    m_model = new SuperScreenGridModel(
        captions,
        {[this] { return static_cast<int>(m_editor.rows().size()); },
         [this](int row, int column) {
             return TimeBandEditor::displayText(m_editor.rows()[static_cast<std::size_t>(row)], column);
         },
         {}},
        this);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("timeBandGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setDefaultSectionSize(46);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { followCurrentRow(current); });

    auto* entryBox = new QGroupBox(QStringLiteral("표면수(%) 입력  /  입도율 입력(%)"), this);
    auto* entries = new QGridLayout(entryBox);
    for (const BoxGroup& group : kGroups)
        entries->addWidget(new QLabel(QString::fromUtf8(group.caption), entryBox), 0, group.first, 1, group.count,
                           Qt::AlignHCenter);
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column) {
        auto* box = new QLineEdit(entryBox);
        box->setObjectName(TimeBandEditor::boxName(column));
        box->setMaxLength(5);
        box->setAlignment(Qt::AlignRight);
        box->setMinimumWidth(42);
        m_boxes[static_cast<std::size_t>(column)] = box;
        entries->addWidget(new QLabel(TimeBandEditor::caption(column), entryBox), 1, column, Qt::AlignHCenter);
        entries->addWidget(box, 2, column);
    }

    auto* save = new QPushButton(QStringLiteral("설정값 저장"), this);
    auto* copy12 = new QPushButton(QStringLiteral("1호기->2호기"), this);
    auto* copy21 = new QPushButton(QStringLiteral("2호기->1호기"), this);
    save->setObjectName(QStringLiteral("saveBand"));
    copy12->setObjectName(QStringLiteral("copyBands1To2"));
    copy21->setObjectName(QStringLiteral("copyBands2To1"));
    connect(save, &QPushButton::clicked, this, &TimeBandEditorView::pressSave);
    connect(copy12, &QPushButton::clicked, this, &TimeBandEditorView::pressCopy1To2);
    connect(copy21, &QPushButton::clicked, this, &TimeBandEditorView::pressCopy2To1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("적용"), this));
    buttons->addStretch();
    for (QPushButton* button : {save, copy12, copy21}) buttons->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(entryBox);
    layout->addLayout(buttons);
}

void TimeBandEditorView::reload() {
    m_editor.reload();
    showRowsAt(m_editor.rows().empty() ? std::nullopt : std::optional<int>(0));
}

// Binding the rows only highlights; the boxes keep what they hold.
void TimeBandEditorView::showRowsAt(std::optional<int> position) {
    m_binding = true;
    m_model->refresh();
    m_model->setCurrentRow(position);
    if (position) m_grid->setCurrentIndex(m_model->index(*position, 0));
    m_binding = false;
}

// Moving to a row selects it: its values go into the boxes.
void TimeBandEditorView::followCurrentRow(const QModelIndex& current) {
    if (m_binding || !current.isValid()) return;
    m_editor.selectRow(current.row());
    m_model->setCurrentRow(current.row());
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column)
        m_boxes[static_cast<std::size_t>(column)]->setText(m_editor.entry(column));
}

void TimeBandEditorView::pressSave() {
    for (int column = 0; column < TimeBandEditor::ColumnCount; ++column)
        m_editor.setEntry(column, m_boxes[static_cast<std::size_t>(column)]->text());
    if (!m_editor.save()) return;
    showRowsAt(m_editor.selectedPosition());
    m_grid->setFocus();
}

void TimeBandEditorView::pressCopy1To2() { m_editor.copy(1, 2); }

void TimeBandEditorView::pressCopy2To1() { m_editor.copy(2, 1); }

} // namespace tovrel::basedata
