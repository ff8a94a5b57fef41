#pragma once

#include "basedata/mix_files.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace tovrel {
class Dialogs;
}

namespace tovrel::basedata {

// The mix files dialog (form "baehap", caption "배합 자료"): add a mix file as a copy of
// file 1, erase one, and list the missing ones. Modal, centred.
class MixFilesDialog final : public QDialog {
public:
    static inline const QString kCaption = QStringLiteral("배합 자료");

    // `mixNumbers`: the shared list amsx, '0' … '9'.
    MixFilesDialog(MixFiles files, Dialogs& dialogs, const QStringList& mixNumbers, const QString& iconFolder,
                   QWidget* parent = nullptr);

    // The boxes and buttons, as the user meets them. A number picked on a box's opened list
    // (click or Enter) acts on it; '0' is cancel. The focus then moves to 확  인.
    void chooseAdd(int index);
    void chooseErase(int index);
    void pressCheck();
    void pressExit();

    QComboBox& addBox() const { return *m_add; }
    QComboBox& eraseBox() const { return *m_erase; }

private:
    MixFiles m_files;
    Dialogs& m_dialogs;
    QComboBox* m_add = nullptr;
    QComboBox* m_erase = nullptr;
    QPushButton* m_check = nullptr;
};

} // namespace tovrel::basedata
