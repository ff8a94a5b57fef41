/*
 * Builds the change log window and passes its fields to a ChangeLogBrowser, which does the
 * reading, the messages and the export. The constructor lays out the widgets, fills the table box
 * and runs a first query, so the window opens on the last days' entries. Later queries take the
 * same path: chosenFilter collects the fields, the browser refills its model, the grid shows it
 * and the status label gives the count.
 */
#include "basedata/change_log_window.h"

#include "platform/core/clock.h"
#include "platform/ui/date_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tovrel::basedata {
namespace {

const QString kAllTables = QStringLiteral("(전체)");
// The span counts today: the start is today plus 1 - 7, six days back, so on the 10th it runs from
// the 4th to the 10th.
constexpr int kDaysShown = 7;

// The stations' date field: typed as yyyy.mm.dd, an impossible date refused under the title.
DateField* dateBox(const QString& objectName, const QDate& date, Dialogs& dialogs, QWidget* parent) {
    auto* box = new DateField(date, dialogs, ChangeLogBrowser::kCaption, parent);
    box->setObjectName(objectName);
    return box;
}

} // namespace

// The browser gets a copy of the context, because the body below still needs its clock and
// dialogs.
ChangeLogWindow::ChangeLogWindow(ChangeLogContext context, QWidget* parent)
    : QWidget(parent), m_browser(context) {
    setObjectName(QStringLiteral("changeLog"));
    setWindowTitle(ChangeLogBrowser::kCaption);
    // The window frees itself when it is closed; a pointer to it is not valid after that.
    setAttribute(Qt::WA_DeleteOnClose);

    const QDate today = context.clock.today();
    m_from = dateBox(QStringLiteral("from"), today.addDays(1 - kDaysShown), context.dialogs, this);
    m_to = dateBox(QStringLiteral("to"), today, context.dialogs, this);
    m_table = new QComboBox(this);
    m_table->setObjectName(QStringLiteral("table"));
    m_table->setMinimumWidth(110);
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("key"));
    m_key->setPlaceholderText(QStringLiteral("키에 들어 있는 글자 (code=12, recno=1 …)"));
    m_key->setClearButtonEnabled(true);
    connect(m_key, &QLineEdit::returnPressed, this, &ChangeLogWindow::pressQuery);

    auto* query = new QPushButton(QStringLiteral("조회"), this);
    query->setObjectName(QStringLiteral("query"));
    connect(query, &QPushButton::clicked, this, &ChangeLogWindow::pressQuery);
    auto* excel = new QPushButton(QStringLiteral("엑셀"), this);
    excel->setObjectName(QStringLiteral("export"));
    excel->setToolTip(QStringLiteral("보이는 변경 기록을 xlsx 파일로 저장합니다."));
    connect(excel, &QPushButton::clicked, this, &ChangeLogWindow::pressExport);
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("기간"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("~"), this));
    filters->addWidget(m_to);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("테이블"), this));
    filters->addWidget(m_table);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("키"), this));
    filters->addWidget(m_key, 1);
    filters->addWidget(query);
    filters->addWidget(excel);
    filters->addWidget(close);

    // Read only: no editing, whole rows selected.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    // The view does not take ownership; the model stays a part of m_browser.
    m_grid->setModel(&m_browser.model());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_status);

    // The table box is filled first, because the query reads its choice.
    fillTables();
    pressQuery();
}

void ChangeLogWindow::fillTables() {
    m_table->clear();
    m_table->addItem(kAllTables);
    m_table->addItems(m_browser.tables());
}

ChangeLogFilter ChangeLogWindow::chosenFilter() const {
    ChangeLogFilter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    // Index 0 is the entry for all tables and -1 means no choice; in both cases the filter gets no
    // table name.
    if (m_table->currentIndex() > 0) filter.table = m_table->currentText();
    filter.key = m_key->text().trimmed();
    return filter;
}

void ChangeLogWindow::pressQuery() {
    const ChangeLogFilter filter = chosenFilter();
    const bool read = m_browser.query(filter);
    // Widths are fitted after the query, when the model holds the new rows.
    m_grid->resizeColumnsToContents();
    // After a failed query the browser has already shown the reason, so the label is just cleared.
    m_status->setText(read ? QStringLiteral("%1: %2건")
                                 .arg(ChangeLogBrowser::filterText(filter))
                                 .arg(m_browser.model().rowCount())
                           : QString());
}

// The returned path is not needed here: exportShown reports success and failure itself.
void ChangeLogWindow::pressExport() {
    (void)m_browser.exportShown();
}

ChangeLogWindow* openChangeLogWindow(ChangeLogContext context, QWidget* parent) {
    auto* window = new ChangeLogWindow(std::move(context), parent);
    // A widget with a parent is drawn inside it unless it carries the window flag; with the flag
    // it gets a frame of its own, and the parent still owns it.
    window->setWindowFlag(Qt::Window);
    window->resize(1100, 560);
    window->show();
    return window;
}

} // namespace tovrel::basedata
