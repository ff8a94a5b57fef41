/*
 * Puts the Dialogs interface on top of Qt message boxes, holding both the parent window and the
 * notice label by pointers that turn null when the widget is destroyed.
 */
#pragma once

#include "platform/core/dialogs.h"

#include <QPointer>

class QLabel;
class QWidget;

namespace tovrel {

// Dialogs shown as real message boxes over a parent window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    ~QtDialogs() override;

    // Boxes opened from now on use the new parent; a notice label that already exists keeps its
    // owner and is only centred over the new one.
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, const QString& title = {}, Icon icon = Icon::None) override;
    bool ask(const QString& text, const QString& title, Icon icon = Icon::Question) override;
    int messageWithChoices(const QString& text, const QString& title, const QStringList& choices,
                           Icon icon = Icon::None) override;
    void notice(const QString& text) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QLabel> m_notice;
};

} // namespace tovrel
