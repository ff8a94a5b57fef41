#pragma once

#include "platform/core/dialogs.h"

#include <QDebug>
#include <QList>
#include <QString>

namespace tovrel::test {

// What a routine showed: the text, the title and the icon, as the user would have seen them.
struct Shown {
    QString text;
    QString title;
    Icon icon = Icon::None;
    bool question = false;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// Dialogs for tests: answers to questions are queued in advance (an unexpected question
// fails the running test and is answered No), messages and notices are recorded.
class ScriptedDialogs final : public Dialogs {
public:
    void message(const QString& text, const QString& title = {}, Icon icon = Icon::None) override;
    bool ask(const QString& text, const QString& title, Icon icon = Icon::Question) override;
    // Recorded as a message; the answer is the next queued choice, else -1 (OK).
    int messageWithChoices(const QString& text, const QString& title, const QStringList& choices,
                           Icon icon = Icon::None) override;
    void notice(const QString& text) override;

    void answer(bool yes) { m_answers.append(yes); }
    void choose(int choice) { m_choices.append(choice); }
    const QList<Shown>& shown() const { return m_shown; }
    const QStringList& notices() const { return m_notices; }
    QStringList texts() const;
    void clear();

private:
    QList<Shown> m_shown;
    QStringList m_notices;
    QList<bool> m_answers;
    QList<int> m_choices;
};

} // namespace tovrel::test

QDebug operator<<(QDebug debug, const tovrel::test::Shown& shown);
namespace QTest {
char* toString(const tovrel::test::Shown& shown);
}
