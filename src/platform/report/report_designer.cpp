/*
 * Builds the editing window and runs the loop between its text and its preview. Typing restarts a
 * short timer; when it fires, the text is read as a layout and bound to the rows and values the
 * window was opened with, and one page of the result is drawn as an image. A failure at either
 * step sets the error text and the marked line but leaves the last good document in place, so
 * paging and resizing still have something to draw. Saving remembers the text it wrote, and
 * closing asks only when the text differs from that copy.
 */
#include "platform/report/report_designer.h"

#include "platform/localtable/atomic_file.h"
#include "platform/localtable/table_error.h"
#include "platform/report/layout_editor.h"
#include "platform/report/layout_reader.h"
#include "platform/report/report_document.h"
#include "platform/report/report_engine.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tovrel::report {
namespace {

const QString kDesignerTitle = QStringLiteral("보고서 양식 편집");
constexpr int kMinimumPreviewDpi = 40;
constexpr int kMaximumPreviewDpi = 110;

// A file that cannot be opened gives an empty text, the same as an empty file, so the window can
// also open on a layout that does not exist yet.
QString readText(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(in.readAll());
}

} // namespace

// The widgets belong to Qt through the window's layouts; the struct owns just the timer and its
// values.
struct ReportDesigner::Parts {
    LayoutEditor* editor = nullptr;
    QLabel* status = nullptr;
    QLabel* preview = nullptr;
    QScrollArea* previewArea = nullptr;
    QSpinBox* page = nullptr;
    QLabel* pages = nullptr;
    QTimer refresh;
    std::optional<ReportDocument> document; // the last sound text's
    QString error;
    QString saved; // the text as the file holds it
};

ReportDesigner::ReportDesigner(QString layoutFile, ReportRows rows, ReportValues values, Dialogs& dialogs,
                               const Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window), m_file(std::move(layoutFile)), m_rows(std::move(rows)),
      m_values(std::move(values)), m_dialogs(dialogs), m_clock(clock), m_parts(new Parts) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("reportDesigner"));
    setWindowTitle(kDesignerTitle + QStringLiteral(" - ") + QFileInfo(m_file).fileName());
    Parts& p = *m_parts;

    p.editor = new LayoutEditor;
    p.editor->setObjectName(QStringLiteral("layoutText"));
    new LayoutHighlighter(p.editor->document());
    p.status = new QLabel;
    p.status->setObjectName(QStringLiteral("layoutStatus"));
    p.status->setWordWrap(true);
    auto* save = new QPushButton(QStringLiteral("저장"));
    save->setObjectName(QStringLiteral("saveLayout"));
    auto* revertButton = new QPushButton(QStringLiteral("되돌리기"));
    revertButton->setObjectName(QStringLiteral("revertLayout"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.status, 1);
    buttons->addWidget(revertButton);
    buttons->addWidget(save);
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(p.editor, 1);
    leftLayout->addLayout(buttons);

    p.preview = new QLabel;
    p.preview->setObjectName(QStringLiteral("layoutPreview"));
    p.preview->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea;
    p.previewArea = scroll;
    scroll->setWidget(p.preview);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Dark);
    p.page = new QSpinBox;
    p.page->setObjectName(QStringLiteral("previewPage"));
    p.page->setMinimum(1);
    p.pages = new QLabel;
    auto* pager = new QHBoxLayout;
    pager->addStretch();
    pager->addWidget(new QLabel(QStringLiteral("쪽")));
    pager->addWidget(p.page);
    pager->addWidget(p.pages);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(scroll, 1);
    rightLayout->addLayout(pager);

    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({760, 640});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(1400, 860);

    // Single shot and restarted by each change, so the preview is rebuilt once typing pauses:
    // changes at 0, 200 and 500 ms lead to one rebuild at 900 ms.
    p.refresh.setSingleShot(true);
    p.refresh.setInterval(400);
    connect(&p.refresh, &QTimer::timeout, this, [this] { updatePreview(); });
    connect(p.editor, &QPlainTextEdit::textChanged, this, [this] { m_parts->refresh.start(); });
    connect(p.page, &QSpinBox::valueChanged, this, [this] { showPage(); });
    connect(save, &QPushButton::clicked, this, [this] { (void)this->save(); });
    connect(revertButton, &QPushButton::clicked, this, [this] { revert(); });
    // Comes last because it fills the editor and builds the first preview, which uses the widgets
    // created above.
    revert();
}

ReportDesigner::~ReportDesigner() {
    delete m_parts;
}

QString ReportDesigner::text() const {
    return m_parts->editor->toPlainText();
}

// Filling the editor fires textChanged and starts the timer. Stopping it and updating at once
// saves a second rebuild and lets errorLine(), errorText() and previewPages() answer for the new
// text on return.
void ReportDesigner::setText(const QString& text) {
    m_parts->editor->setPlainText(text);
    m_parts->refresh.stop();
    updatePreview();
}

int ReportDesigner::errorLine() const {
    return m_parts->editor->errorLine();
}
QString ReportDesigner::errorText() const {
    return m_parts->error;
}
int ReportDesigner::previewPages() const {
    return m_parts->document ? m_parts->document->pageCount() : 0;
}

void ReportDesigner::updatePreview() {
    Parts& p = *m_parts;
    std::variant<Layout, LayoutError> read = readLayoutText(text(), m_file);
    std::optional<LayoutError> error;
    if (auto* e = std::get_if<LayoutError>(&read)) {
        error = *e;
    } else {
        // make() takes rows and values by value, so the window's own copies remain for the next
        // rebuild.
        auto made = ReportDocument::make(std::move(std::get<Layout>(read)), m_rows, m_values, m_clock.now());
        if (auto* e2 = std::get_if<LayoutError>(&made))
            error = *e2;
        else
            p.document = std::move(std::get<ReportDocument>(made));
    }
    p.error = error ? error->text() : QString();
    p.editor->markErrorLine(error ? std::max(error->line, 1) : 0);
    p.status->setText(error ? p.error : QStringLiteral("양식 이상 없음"));
    p.status->setStyleSheet(error ? QStringLiteral("color: #b00000; font-weight: bold") : QString());
    if (p.document) {
        // Lowering the maximum pulls the page number down with it: on page 7, when the new
        // document has 3 pages, the box goes to 3. That keeps the index showPage() uses in range.
        p.page->setMaximum(p.document->pageCount());
        p.pages->setText(QStringLiteral("/ %1").arg(p.document->pageCount()));
    }
    showPage();
}

void ReportDesigner::showPage() {
    Parts& p = *m_parts;
    if (!p.document) return;
    // The page as wide as the preview's view, within readable bounds.
    const double inches = p.document->pageLayout().fullRect(QPageLayout::Inch).width();
    // 16 pixels of the view are left free. A viewport 700 wide and a page of 8.27 inches give 684
    // / 8.27 = 82 dpi; at 300 wide the result would be 34 and is raised to 40.
    const int dpi = std::clamp(static_cast<int>((p.previewArea->viewport()->width() - 16) / inches),
                               kMinimumPreviewDpi, kMaximumPreviewDpi);
    // The box counts from 1, the document's pages from 0.
    p.preview->setPixmap(QPixmap::fromImage(pageImage(*p.document, p.page->value() - 1, dpi)));
}

// Returns false when the user declines to save a text with an error, or when a file step fails;
// both leave the remembered text as it was.
bool ReportDesigner::save() {
    Parts& p = *m_parts;
    if (!p.error.isEmpty() &&
        !m_dialogs.ask(QStringLiteral("양식에 오류가 있습니다.\n%1\n그래도 저장하시겠습니까?").arg(p.error),
                       kDesignerTitle))
        return false;
    const QByteArray bytes = text().toUtf8();
    // Makes the callback that fills the temporary file. The bytes are captured by value, so the
    // callback does not depend on the caller's buffer. A short write or a failed flush throws and
    // is reported below.
    auto write = [](const QByteArray& content) {
        return [content](const QString& temp) {
            QFile out(temp);
            if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.flush())
                throw localtable::TableError(localtable::TableErrorKind::FileError, out.errorString());
        };
    };
    try {
        if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
            throw localtable::TableError(localtable::TableErrorKind::FileError,
                                         QStringLiteral("폴더를 만들 수 없습니다"));
        // The version being replaced stays beside it as .bak.
        if (QFileInfo::exists(m_file)) {
            // The backup is made first, while the file still holds the old version. If it fails,
            // the exception skips the write of the new text.
            QFile old(m_file);
            if (!old.open(QIODevice::ReadOnly))
                throw localtable::TableError(localtable::TableErrorKind::FileError, old.errorString());
            localtable::replaceFileAtomically(m_file + QStringLiteral(".bak"), write(old.readAll()));
        }
        localtable::replaceFileAtomically(m_file, write(bytes));
    } catch (const localtable::TableError& e) {
        m_dialogs.message(QStringLiteral("양식을 저장할 수 없습니다: %1\n%2").arg(m_file, e.message()),
                          kDesignerTitle, Icon::Stop);
        return false;
    }
    p.saved = text();
    return true;
}

void ReportDesigner::revert() {
    m_parts->saved = readText(m_file);
    setText(m_parts->saved);
}

void ReportDesigner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The resolution follows the view's width, so the page is drawn again; the document itself is
    // not rebuilt.
    showPage();
}

void ReportDesigner::closeEvent(QCloseEvent* event) {
    // Answering no drops the edits and closes. After a yes the window stays open only if save()
    // returns false, so the text is not lost to a failed write.
    if (text() != m_parts->saved &&
        m_dialogs.ask(QStringLiteral("바뀐 양식을 저장하시겠습니까?"), kDesignerTitle) && !save()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace tovrel::report
