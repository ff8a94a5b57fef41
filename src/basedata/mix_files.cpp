/*
 * Copies, deletes and lists the numbered mix files of one folder, asking and reporting through the
 * dialogs handed in. The folder is the only state, so every call looks at the disk afresh. add and
 * erase go through the same steps: number in range, not the template, needed file there, question,
 * then the disk. A number out of range, 0 included, ends them without a word.
 */
#include "basedata/mix_files.h"

#include "platform/core/dialogs.h"
#include "platform/localtable/atomic_file.h"
#include "platform/localtable/table_error.h"
#include "platform/localtable/table_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tovrel::basedata {
namespace {

// Texts that begin with "번" are put after a number, as in "3번 배합화일 추가했습니다."; those that begin with
// "1번" are shown as they stand.
const QString kTitle = QStringLiteral("배합 자료");
const QString kAdded = QStringLiteral("번 배합화일 추가했습니다.");
const QString kErased = QStringLiteral("번 배합화일 삭제했습니다.");
const QString kMissingFiles = QStringLiteral("번 배합자료 화일 없습니다.");
const QString kTemplateItself = QStringLiteral("1번 배합화일은 추가할 배합화일의 원본입니다.");
const QString kNoTemplate = QStringLiteral("1번 배합화일이 없어 추가할 수 없습니다.");
const QString kTemplateKept = QStringLiteral("1번 배합화일은 추가할 배합화일의 원본이라 삭제할 수 없습니다.");
const QString kNotThere = QStringLiteral("번 배합화일이 없습니다.");
const QString kReplaceQuestion = QStringLiteral("번 배합화일을 1번 배합화일로 바꾸시겠습니까?");
const QString kEraseQuestion = QStringLiteral("번 배합화일을 삭제하시겠습니까?");
const QString kAddFailed = QStringLiteral("번 배합화일을 추가하지 못했습니다.");
const QString kEraseFailed = QStringLiteral("번 배합화일을 삭제하지 못했습니다.");

bool isMixNumber(int n) {
    return n >= MixFiles::kFirst && n <= MixFiles::kLast;
}

} // namespace

QString MixFiles::filePath(int n) const {
    return localtable::tableFilePath(QDir(m_folder).filePath(QStringLiteral("mdesign%1.dbf").arg(n)));
}

bool MixFiles::exists(int n) const {
    return QFileInfo(filePath(n)).isFile();
}

QList<int> MixFiles::missing() const {
    QList<int> numbers;
    for (int n = kFirst; n <= kLast; ++n)
        if (!exists(n)) numbers.append(n);
    return numbers;
}

void MixFiles::add(int n, Dialogs& dialogs) const {
    if (!isMixNumber(n)) return;
    const QString number = QString::number(n);
    if (n == kFirst) return dialogs.message(kTemplateItself, kTitle, Icon::Exclamation);
    QFile source(filePath(kFirst));
    // The template is opened before the question, so nobody is asked to replace a file when there
    // is nothing to copy.
    if (!source.open(QIODevice::ReadOnly)) return dialogs.message(kNoTemplate, kTitle, Icon::Exclamation);
    if (exists(n) && !dialogs.ask(number + kReplaceQuestion, kTitle, Icon::Question)) return;
    const QByteArray bytes = source.readAll();
    try {
        localtable::replaceFileAtomically(filePath(n), [&](const QString& tempPath) {
            QFile temp(tempPath);
            // A short write counts as a failure just as a failed open does. The throw leaves the
            // lambda before the temporary file is complete and is reported by the catch below.
            if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate) || temp.write(bytes) != bytes.size())
                throw localtable::TableError(localtable::TableErrorKind::FileError, tempPath);
        });
    } catch (const localtable::TableError&) {
        return dialogs.message(number + kAddFailed, kTitle, Icon::Stop);
    }
    dialogs.message(number + kAdded, kTitle);
}

void MixFiles::erase(int n, Dialogs& dialogs) const {
    if (!isMixNumber(n)) return;
    const QString number = QString::number(n);
    if (n == kFirst) return dialogs.message(kTemplateKept, kTitle, Icon::Exclamation);
    if (!exists(n)) return dialogs.message(number + kNotThere, kTitle, Icon::Exclamation);
    if (!dialogs.ask(number + kEraseQuestion, kTitle, Icon::Question)) return;
    // Covers a file that went away or became locked while the question was open.
    if (!QFile::remove(filePath(n))) return dialogs.message(number + kEraseFailed, kTitle, Icon::Stop);
    dialogs.message(number + kErased, kTitle);
}

void MixFiles::check(Dialogs& dialogs) const {
    QString text;
    // With files 2 and 5 missing the message reads "2", "5" and then the closing text, on three
    // lines.
    for (const int n : missing())
        text += QString::number(n) + u'\n';
    dialogs.message(text + kMissingFiles, kTitle);
}

} // namespace tovrel::basedata
