#pragma once

#include <QList>
#include <QString>

namespace tovrel {
class Dialogs;
}

namespace tovrel::basedata {

// The local mix files 1 … 9 of the sibling quality-control installation, "mdesign" + n +
// ".dbf" in one folder (c:\zkqc\mdbf\ through the drive map). File 1 is the template of
// every file added.
class MixFiles {
public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 9;
    static inline const QString kWindowsFolder = QStringLiteral("c:\\zkqc\\mdbf\\");

    explicit MixFiles(QString folder) : m_folder(std::move(folder)) {}

    // The file of mix number n (1 … 9) as spelt on disk when it exists.
    QString filePath(int n) const;
    bool exists(int n) const;

    // The numbers whose file is missing, in order.
    QList<int> missing() const;

    // The boxes' operations; each shows its one message. Choosing 0 is cancel: nothing is
    // done and nothing shown.
    //
    // Add: file n becomes a copy of file 1; an existing file n is replaced only after Yes to
    // the question. Refused with a message when n is 1 (the template itself) or file 1 is
    // missing; a copy that fails is reported as such and leaves file n as it was.
    void add(int n, Dialogs& dialogs) const;
    // Delete: erases file n after Yes to the question. A missing file, the template (n = 1), and an erase
    // that fails are reported instead of the success message.
    void erase(int n, Dialogs& dialogs) const;
    // 확  인: the numbers of the missing files, each on its own line, then the text.
    void check(Dialogs& dialogs) const;

private:
    QString m_folder;
};

} // namespace tovrel::basedata
