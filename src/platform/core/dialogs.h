#pragma once

#include <QString>
#include <QStringList>

namespace tovrel {

enum class Icon { None, Information, Exclamation, Stop, Question };

// Every message, question and transient notice a routine shows goes through this
// interface: the application shows real message boxes, tests queue answers and read
// back exactly what the user would have seen.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with an OK button.
    virtual void message(const QString& text, const QString& title = {}, Icon icon = Icon::None) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(const QString& text, const QString& title, Icon icon = Icon::Question) = 0;
    // A message with further buttons besides OK (their captions in `choices`): the index of
    // the one pressed, or -1 for OK. Where a dialog cannot offer them it is a plain message.
    virtual int messageWithChoices(const QString& text, const QString& title, const QStringList& choices,
                                   Icon icon = Icon::None) {
        (void)choices;
        message(text, title, icon);
        return -1;
    }
    // A transient notice shown while work runs ("데이터 쿼리중..."); an empty text hides it.
    virtual void notice(const QString& text) = 0;
};

} // namespace tovrel
