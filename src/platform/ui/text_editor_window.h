#pragma once

#include "platform/core/dialogs.h"

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace tovrel {

// The text editor window of the printer reports: the file in code page 949 in a
// fixed-width Korean font, long lines unwrapped (the listings are 160 columns and more),
// the printer's escape codes drawn as the printer prints them (a wide title, no code
// letters), other control codes as faint marks. The text may be edited; 저장 (Ctrl+S) writes
// it back, byte for byte what the window shows, and closing an edited text asks first.
// A file that could not be read is shown as a message, and the window stays empty.
class TextEditorWindow final : public QDialog {
public:
    TextEditorWindow(const QString& path, Dialogs& dialogs, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    // The text as the file would hold it.
    QByteArray fileBytes() const;
    // Writes the text back; false after a message when the file could not be written.
    bool save();

    void done(int result) override;

private:
    QString m_path;
    Dialogs& m_dialogs;
    QPlainTextEdit* m_editor = nullptr;
};

} // namespace tovrel
