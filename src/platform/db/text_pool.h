#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tovrel::db {

// One shared QString for each distinct text of a result. A year of written rows repeats a
// few dozen mix codes and vehicle numbers, a few hundred batch numbers and the times of
// day, so rows that take their texts from a pool share the strings instead of holding a
// heap copy each. Texts are looked up by their UTF-8 bytes: a text seen before costs a
// hash and a compare, no decoding. The strings stay valid after the pool is gone.
class TextPool {
public:
    // The text of the UTF-8 bytes; a null view gives a null string, an empty one an empty string.
    QString text(QByteArrayView utf8);
    // The pool's string equal to `text`, or `text` itself when it is new.
    QString text(const QString& text);

    qsizetype size() const { return m_texts.size(); }

private:
    QString pooled(QByteArrayView utf8, const QString* given);

    QHash<QByteArray, QString> m_texts;
};

} // namespace tovrel::db
