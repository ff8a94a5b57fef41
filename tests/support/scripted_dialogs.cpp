/*
 * Stands in for the user in tests: what the code under test shows is recorded, and replies come
 * from queues the test filled beforehand. Messages and questions share one list in the order they
 * were shown, notices have their own, and answers and choices are taken first in, first out. The
 * printing functions at the end let QCOMPARE show such records when they differ.
 */
#include "support/scripted_dialogs.h"

#include <QTest>

namespace tovrel::test {

void ScriptedDialogs::message(const QString& text, const QString& title, Icon icon) {
    m_shown.append({text, title, icon, false});
}

int ScriptedDialogs::messageWithChoices(const QString& text, const QString& title, const QStringList&,
                                        Icon icon) {
    // Recorded with `question` false, so it compares equal to a plain message; the offered choices
    // are not kept.
    m_shown.append({text, title, icon, false});
    return m_choices.isEmpty() ? -1 : m_choices.takeFirst();
}

bool ScriptedDialogs::ask(const QString& text, const QString& title, Icon icon) {
    // Recorded before the queue is looked at, so an unexpected question also appears in shown().
    m_shown.append({text, title, icon, true});
    if (m_answers.isEmpty()) {
        // A question the test did not expect is a fault of the code under test: fail the
        // running test, and answer No so that nothing is acted on.
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: %1 (%2)").arg(text, title)), __FILE__,
                     __LINE__);
        return false;
    }
    return m_answers.takeFirst();
}

void ScriptedDialogs::notice(const QString& text) {
    m_notices.append(text);
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const Shown& s : m_shown)
        out.append(s.text);
    return out;
}

// Replies still queued are dropped too, so queue new ones after this call, not before.
void ScriptedDialogs::clear() {
    m_shown.clear();
    m_notices.clear();
    m_answers.clear();
    m_choices.clear();
}

} // namespace tovrel::test

QDebug operator<<(QDebug debug, const tovrel::test::Shown& shown) {
    // Restores the stream's spacing on return, as nospace() would otherwise affect what the caller
    // prints next.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Shown(" << shown.text << ", " << shown.title << ", icon " << int(shown.icon)
                    << (shown.question ? ", question)" : ")");
    return debug;
}

char* QTest::toString(const tovrel::test::Shown& shown) {
    QString out;
    QDebug(&out) << shown;
    // QtTest releases the text with delete[], which matches qstrdup.
    return qstrdup(out.toUtf8().constData());
}
