#include "platform/ui/text_editor_window.h"

#include "platform/text/control_marks.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextBlockUserData>
#include <QVBoxLayout>
#include <algorithm>

namespace tovrel {
namespace {

const QString kEditorTitle = QStringLiteral("문서 편집");

// Each line's own line end, so the file is written back as it was read; a line the user
// adds ends with CR LF.
class LineEndData final : public QTextBlockUserData {
public:
    explicit LineEndData(LineEnd lineEnd) : end(lineEnd) {}
    LineEnd end;
};

// The text as the line printer prints it: an escape sequence (ESC "E"/"F" emphasis on/off,
// ESC "W" "1"/"0" double width on/off) changes the look of the text after it and shows no
// letters of its own; the other control marks (the form feed) stay in a light grey. The
// bytes are untouched: the codes are still in the text, only drawn as nothing.
class PrinterLook final : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override {
        enum : int { Emphasis = 1, DoubleWidth = 2 };
        int look = std::max(previousBlockState(), 0);
        QTextCharFormat hidden;
        hidden.setForeground(Qt::transparent);
        hidden.setFontPointSize(1);
        QTextCharFormat faint;
        faint.setForeground(QColor(0xc8, 0xc8, 0xc8));
        const QChar escape(0x241b);
        qsizetype runStart = 0;
        const auto endRun = [&](qsizetype end) {
            if (look != 0 && end > runStart) {
                QTextCharFormat format;
                if (look & Emphasis) format.setFontWeight(QFont::Bold);
                // Double width: the glyphs stretched to twice their width, bold as the
                // printer's wide title reads.
                if (look & DoubleWidth) {
                    format.setFontStretch(200);
                    format.setFontWeight(QFont::Bold);
                }
                setFormat(static_cast<int>(runStart), static_cast<int>(end - runStart), format);
            }
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != escape) {
                if (isControlMark(text[i])) setFormat(static_cast<int>(i), 1, faint);
                continue;
            }
            const QChar code = i + 1 < text.size() ? text[i + 1] : QChar();
            const QChar arg = i + 2 < text.size() ? text[i + 2] : QChar();
            qsizetype length = 1;
            int next = look;
            if (code == u'E' || code == u'F') {
                length = 2;
                next = code == u'E' ? look | Emphasis : look & ~Emphasis;
            } else if (code == u'W' && (arg == u'1' || arg == u'0')) {
                length = 3;
                next = arg == u'1' ? look | DoubleWidth : look & ~DoubleWidth;
            } else {
                setFormat(static_cast<int>(i), 1, faint); // a code the printer text does not use
                continue;
            }
            endRun(i);
            setFormat(static_cast<int>(i), static_cast<int>(length), hidden);
            look = next;
            i += length - 1;
            runStart = i + 1;
        }
        endRun(text.size());
        setCurrentBlockState(look);
    }
};

// The style hint and the fixed pitch steer Qt to another monospaced font where this family is not
// installed, so columns still line up.
QFont reportFont() {
    QFont font(QStringLiteral("NanumGothicCoding"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(10);
    return font;
}

} // namespace

TextEditorWindow::TextEditorWindow(const QString& path, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_path(path), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("textEditorWindow"));
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - ") + kEditorTitle);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("reportText"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setFont(reportFont());
    new PrinterLook(m_editor->document());

    auto* save = new QPushButton(QStringLiteral("저장"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    auto* close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(save, &QPushButton::clicked, this, [this] { (void)this->save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* shortcut = new QShortcut(QKeySequence::Save, this);
    connect(shortcut, &QShortcut::activated, this, [this] { (void)this->save(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addLayout(buttons);
    resize(1200, 700);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.message(QStringLiteral("화일 열기 에라 ....\n%1").arg(path), kEditorTitle, Icon::Stop);
        return;
    }
    const std::vector<EditorLine> lines = editorLines(file.readAll());
    QStringList texts;
    for (const EditorLine& line : lines)
        texts << line.text;
    m_editor->setPlainText(texts.join(u'\n'));
    QTextBlock block = m_editor->document()->firstBlock();
    for (const EditorLine& line : lines) {
        block.setUserData(new LineEndData(line.end));
        block = block.next();
    }
    m_editor->document()->setModified(false);
}

QByteArray TextEditorWindow::fileBytes() const {
    std::vector<EditorLine> lines;
    const QTextBlock last = m_editor->document()->lastBlock();
    for (QTextBlock block = m_editor->document()->firstBlock(); block.isValid(); block = block.next()) {
        const auto* kept = dynamic_cast<const LineEndData*>(block.userData());
        // A block without data was added by the user. Even a loaded line that had no end gets CR
        // LF once another line follows it, or the two would run together: a file holding just "A",
        // with "B" added below, becomes "A", CR LF, "B".
        const LineEnd end = kept ? kept->end : block == last ? LineEnd::None : LineEnd::CrLf;
        lines.push_back({block.text(), block == last || end != LineEnd::None ? end : LineEnd::CrLf});
    }
    return printerBytes(lines);
}

bool TextEditorWindow::save() {
    const QByteArray bytes = fileBytes();
    QSaveFile file(m_path);
    // A full disk can let the commit pass after a failed flush: the size is checked too.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    // QSaveFile writes to a temporary file and replaces the target only in commit, so commit comes
    // last in the chain and an earlier failure leaves the old report as it was.
    if (!written || file.size() != bytes.size() || !file.commit()) {
        file.cancelWriting();
        m_dialogs.message(QStringLiteral("화일 저장 에라 ....\n%1").arg(m_path), kEditorTitle, Icon::Stop);
        return false;
    }
    m_editor->document()->setModified(false);
    return true;
}

// Accepting and rejecting the dialog both end here, so Esc is asked about as well as the close
// button. Declining drops the edits and closes; agreeing keeps the window open if the save fails,
// so the text is not lost.
void TextEditorWindow::done(int result) {
    if (m_editor->document()->isModified() &&
        m_dialogs.ask(QStringLiteral("변경된 내용을 저장하시겠습니까?"), kEditorTitle) && !save())
        return;
    QDialog::done(result);
}

} // namespace tovrel
