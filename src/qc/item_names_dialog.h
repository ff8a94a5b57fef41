#pragma once

#include "platform/db/connections.h"
#include "qc/item_names.h"
#include "shell/change_author.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace tovrel {
class Dialogs;
}

namespace tovrel::qc {

// What the item-names dialog works with. `shutdown` is the shutdown handler: a failed read
// or update of headers drops every connection and ends the application through it.
struct ItemNamesContext {
    db::Connection qc;
    Dialogs& dialogs;
    std::function<void()> shutdown;
    QString iconFolder;       // the plant's icon folder, for the buttons
    ChangeAuthor author = {}; // who the change log names for a save
};

// The item-names dialog (form "headers", caption "인쇄항목명"): the printed names of the
// materials and spare values and the three densities of the item-names table, saved with
// 저장 (the dialog stays open) and left with 종료. Modal, centred, without title bar.
class ItemNamesDialog final : public QDialog {
public:
    static inline const QString kCaption = QStringLiteral("인쇄항목명");

    ItemNamesDialog(ItemNamesContext context, QWidget* parent = nullptr);

    // Opening: fills the fields from the first row of headers. On failure the error is
    // shown titled "작업중지(3)", the shutdown handler runs, and this returns false.
    bool load();

    // 저장: every row of headers takes the fields, each changed value logged in the same
    // transaction; "작업중지(4)" and the shutdown handler when the update fails. A density
    // outside what sand and aggregate can have is refused first, and nothing is saved.
    void pressSave();
    // 종료: closes without saving.
    void pressExit();

    // The field of a headers column ("g1" … "spare4", "s1m", "s2m", "g1m").
    QLineEdit* field(const QString& column) const;

private:
    ItemNames enteredNames() const;
    void fill(const ItemNames& names);
    void stopRun(const db::DbError& error, const QString& title);

    ItemNamesContext m_ctx;
    std::vector<std::pair<QString, QLineEdit*>> m_fields; // column → field
};

// The 품목명 button: reads the table and, when that worked, holds the dialog open until
// the user leaves it.
void openItemNamesDialog(ItemNamesContext context, QWidget* parent);

} // namespace tovrel::qc
