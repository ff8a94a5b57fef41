/*
 * Lets the user pick a customer and one of that customer's mixes from the working table s_chul2
 * and previews the report of the pair. Choosing a customer refills the mix list, and printing and
 * the designer both take their rows from selectedRows() at the moment they are called. A collector
 * must have opened the table beforehand; without it the lists stay empty and printing does
 * nothing. The main screen is disabled at the end of construction and enabled by pressExit() or
 * the destructor.
 */
#include "panel/customer_form.h"

#include "panel/collectors.h"
#include "platform/core/dialogs.h"
#include "platform/localtable/local_tables.h"
#include "platform/localtable/table_error.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_engine.h"
#include "platform/ui/dialog_frame.h"
#include "platform/ui/plant_icon.h"
#include "shell/main_screen.h"
#include "shell/run_state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovrel::panel {

// The context is moved into m_ctx, so m_kind has to read from there, which works because m_ctx is
// declared first. m_kind is a copy: a later change of 구분 does not affect an open form.
CustomerForm::CustomerForm(CustomerFormContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(std::move(context)),
      m_kind(m_ctx.state.구분) {
    setObjectName(m_ctx.bothUnits ? QStringLiteral("ger_dong2") : QStringLiteral("ger_dong"));
    setWindowTitle(kCaption);
    setAttribute(Qt::WA_DeleteOnClose);

    QFrame* frame = raisedFrame(this);
    QLabel* heading = dialogHeading(kHeading, frame, 1.3);
    heading->setAlignment(Qt::AlignCenter);
    m_customers = new QComboBox(frame);
    m_customers->setObjectName(QStringLiteral("customers"));
    m_customers->setMinimumWidth(220);
    m_mixes = new QComboBox(frame);
    m_mixes->setObjectName(QStringLiteral("mixes"));

    auto* print = new QPushButton(QStringLiteral("인  쇄"), frame);
    print->setObjectName(QStringLiteral("print"));
    print->setIcon(plantIcon(m_ctx.iconFolder, QStringLiteral("printer.ico"),
                             QStringLiteral("document-print"), QStyle::SP_DialogSaveButton));
    // Only with this policy does a right click send customContextMenuRequested, which opens the
    // designer.
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* exit = new QPushButton(QStringLiteral("종  료"), frame);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setIcon(plantIcon(m_ctx.iconFolder, QStringLiteral("stop_close.ico"),
                            QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton));
    for (QPushButton* b : {print, exit}) {
        b->setIconSize(QSize(22, 22));
        b->setMinimumHeight(34);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("거 래 처"), frame), 0, 0);
    fields->addWidget(m_customers, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("규    격"), frame), 1, 0);
    fields->addWidget(m_mixes, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(print);
    buttons->addWidget(exit);
    QVBoxLayout* inner = fillWithFrame(this, frame);
    inner->addWidget(heading);
    inner->addLayout(fields);
    inner->addLayout(buttons);

    // Filled before the signal is connected, so the index change caused by adding items does not
    // call chooseCustomer(); the explicit call below loads the first mix list once.
    if (const localtable::Table* table = rows()) m_customers->addItems(writeCustomerList(m_ctx.work, *table));
    connect(m_customers, &QComboBox::currentIndexChanged, this, &CustomerForm::chooseCustomer);
    connect(print, &QPushButton::clicked, this, &CustomerForm::pressPrint);
    connect(print, &QWidget::customContextMenuRequested, this, &CustomerForm::openDesigner);
    connect(exit, &QPushButton::clicked, this, &CustomerForm::pressExit);
    chooseCustomer(m_customers->currentIndex());
    setMainScreenEnabled(false);
}

CustomerForm::~CustomerForm() {
    // Covers a form destroyed without "종  료", for example together with its parent.
    setMainScreenEnabled(true);
}

// Looked up at each use and not kept, because a collector closes and reopens this name when it
// rewrites the table. Null when the name is not open.
const localtable::Table* CustomerForm::rows() const {
    const int slot = m_ctx.tables.slotOf(kCustomerAlias);
    return slot ? &m_ctx.tables.at(slot) : nullptr;
}

void CustomerForm::chooseCustomer(int index) {
    // Cleared before the checks, so without a customer or a table no mixes of an earlier choice
    // remain.
    m_mixes->clear();
    const localtable::Table* table = rows();
    if (index < 0 || !table) return;
    m_mixes->addItems(writeMixList(m_ctx.work, *table, m_customers->itemText(index)));
}

localtable::TableData CustomerForm::selectedRows() const {
    const localtable::Table* table = rows();
    // A combo box without a choice has index -1; the result is then an empty table.
    if (!table || m_customers->currentIndex() < 0 || m_mixes->currentIndex() < 0) return {};
    return selectCustomerRows(*table, m_customers->currentText(), m_mixes->currentText(),
                              mixMatch(m_kind, m_ctx.bothUnits), m_kind);
}

void CustomerForm::pressPrint() {
    if (m_customers->currentIndex() < 0 || m_mixes->currentIndex() < 0) return;
    // The table holds a single day, so both ends of the printed period are the work date.
    report::ReportValues values{{"company", m_ctx.state.회사명},
                                {"date_from", m_ctx.workDate},
                                {"date_to", m_ctx.workDate},
                                {"customer", m_customers->currentText()},
                                {"mix", m_mixes->currentText()}};
    // Rows of both units have no single unit to print, so the value is left out for them.
    if (!m_ctx.bothUnits) values.insert(QStringLiteral("unit"), m_ctx.state.v_bp);
    (void)m_ctx.reports.preview(customerLayout(m_kind), report::ReportRows::fromData(selectedRows()), values,
                                this);
}

void CustomerForm::openDesigner() {
    // Unlike pressPrint(), this opens without a choice too, then with no rows, and uses one fixed
    // layout whatever the data kind.
    m_ctx.reports.openDesigner(kCustomerDesignLayout, report::ReportRows::fromData(selectedRows()), {}, this);
}

void CustomerForm::pressExit() {
    if (m_ctx.state.tovrel) m_ctx.state.tovrel->startRefreshTimer();
    setMainScreenEnabled(true);
    // Hidden rather than closed, since closeEvent() refuses every close.
    hide();
    // This runs inside the exit button's click. Deleting at once would destroy the button while
    // its signal is still being delivered, so deletion waits for the event loop.
    deleteLater();
}

void CustomerForm::closeEvent(QCloseEvent* event) {
    event->ignore(); // no way out but "종  료"
}

void CustomerForm::setMainScreenEnabled(bool enabled) {
    if (m_ctx.state.tovrel) m_ctx.state.tovrel->setScreenEnabled(enabled);
}

} // namespace tovrel::panel
