/*
 * Shows the print dialog for one report and passes its buttons on to the report engine. The
 * constructor builds the widgets, connects the buttons to the press methods and then asks the
 * engine for the page count. Preview and printing hand over the same stored layout, rows and
 * values, so they work on the same data. The engine is held by reference and has to outlive the
 * dialog. The page numbers are kept only as text in the three edit fields, and are read back from
 * there when needed.
 */
#include "panel/day_print_dialog.h"

#include "platform/report/report_engine.h"
#include "platform/ui/dialog_frame.h"
#include "platform/ui/plant_icon.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tovrel::panel {
namespace {

// The validator restricts typing to whole numbers from 0 to 99999, but setText bypasses it, so
// values set by code are not checked. It is a child of the field and is deleted with it.
QLineEdit* pageField(const QString& objectName, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignRight);
    field->setValidator(new QIntValidator(0, 99999, field));
    field->setMaximumWidth(70);
    return field;
}

QPushButton* button(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setMinimumHeight(32);
    return b;
}

} // namespace

DayPrintDialog::DayPrintDialog(report::ReportEngine& reports, QString layout, report::ReportRows rows,
                               report::ReportValues values, const QString& iconFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_reports(reports), m_layout(std::move(layout)),
      m_rows(std::move(rows)), m_values(std::move(values)) {
    setObjectName(QStringLiteral("read_day"));
    setWindowTitle(kCaption);
    // Closing deletes the dialog, so it has to be created with new, and a caller's pointer to it
    // must not be used after pressExit.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    QFrame* frame = raisedFrame(this);
    QLabel* heading = dialogHeading(QStringLiteral("자료 인쇄"), frame, 1.2);
    heading->setAlignment(Qt::AlignCenter);

    // The 0 stays in place when the engine gives no page count, which is how pageCount comes to
    // report 0.
    m_pages = pageField(QStringLiteral("totalPages"), QStringLiteral("0"), frame);
    m_pages->setReadOnly(true);
    m_first = pageField(QStringLiteral("firstPage"), QStringLiteral("0"), frame);
    m_last = pageField(QStringLiteral("lastPage"), QStringLiteral("0"), frame);

    // The inner layouts are created without a parent; adding them to `inner` further down gives
    // them their owner.
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("전체페이지"), frame), 0, 0);
    fields->addWidget(m_pages, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("인쇄범위"), frame), 1, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(m_first);
    range->addWidget(new QLabel(QStringLiteral("~"), frame));
    range->addWidget(m_last);
    range->addStretch();
    fields->addLayout(range, 1, 1);

    QPushButton* preview = button(QStringLiteral("화면인쇄"), QStringLiteral("preview"), frame);
    QPushButton* all = button(QStringLiteral("전체인쇄"), QStringLiteral("printAll"), frame);
    QPushButton* part = button(QStringLiteral("일부인쇄"), QStringLiteral("printRange"), frame);
    QPushButton* setup = button(QStringLiteral("인쇄설정"), QStringLiteral("printerSetup"), frame);
    auto* exit = new QPushButton(frame);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setIcon(plantIcon(iconFolder, QStringLiteral("quit.bmp"), QStringLiteral("application-exit"),
                            QStyle::SP_DialogCloseButton));
    exit->setIconSize(QSize(24, 24));
    exit->setMinimumHeight(32);
    exit->setToolTip(QStringLiteral("출하관리 프로그램을 끝냄니다."));
    preview->setIcon(plantIcon(iconFolder, QStringLiteral("preview.bmp"),
                               QStringLiteral("document-print-preview"), QStyle::SP_FileDialogContentsView));
    for (QPushButton* b : {all, part})
        b->setIcon(plantIcon(iconFolder, QStringLiteral("printer.ico"), QStringLiteral("document-print"),
                             QStyle::SP_DialogSaveButton));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {preview, all, part, setup, exit})
        buttons->addWidget(b);

    QVBoxLayout* inner = fillWithFrame(this, frame);
    inner->addWidget(heading);
    inner->addLayout(fields);
    inner->addLayout(buttons);

    connect(preview, &QPushButton::clicked, this, &DayPrintDialog::pressPreview);
    connect(all, &QPushButton::clicked, this, &DayPrintDialog::pressPrintAll);
    connect(part, &QPushButton::clicked, this, &DayPrintDialog::pressPrintRange);
    connect(setup, &QPushButton::clicked, this, &DayPrintDialog::pressPrinterSetup);
    connect(exit, &QPushButton::clicked, this, &DayPrintDialog::pressExit);

    // The report is run once without output for its last page's number.
    if (const std::optional<int> pages = m_reports.pageCount(m_layout, m_rows, m_values))
        m_pages->setText(QString::number(*pages));
}

int DayPrintDialog::pageCount() const {
    return m_pages->text().toInt();
}

// Neither the order of the two numbers nor the page count is checked, so the caller has to pass a
// sensible range.
void DayPrintDialog::setPageRange(int first, int last) {
    m_first->setText(QString::number(first));
    m_last->setText(QString::number(last));
}

void DayPrintDialog::pressPreview() {
    (void)m_reports.preview(m_layout, m_rows, m_values, this);
}

void DayPrintDialog::pressPrintAll() {
    (void)m_reports.printAll(m_layout, m_rows, m_values);
}

// Both ends are passed on as typed: 3 and 5 ask for pages 3 to 5.
void DayPrintDialog::pressPrintRange() {
    const int first = m_first->text().toInt(), last = m_last->text().toInt();
    // Both fields start at 0, and an emptied field also reads as 0, so nothing is printed until
    // both ends are filled in.
    if (first == 0 || last == 0) return;
    // The report is counted afresh and printing is dropped if that fails. Only success matters
    // here: the number is not compared with the range, and the total shown keeps its value from
    // opening.
    if (!m_reports.pageCount(m_layout, m_rows, m_values)) return;
    (void)m_reports.printPages(m_layout, m_rows, m_values, first, last);
}

void DayPrintDialog::pressPrinterSetup() {
    m_reports.printerSetup(this);
}

} // namespace tovrel::panel
