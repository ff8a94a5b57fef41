#include "platform/db/text_pool.h"

namespace tovrel::db {

QString TextPool::text(QByteArrayView utf8) {
    if (utf8.isNull()) return {};
    return pooled(utf8, nullptr);
}

QString TextPool::text(const QString& text) {
    if (text.isNull()) return text;
    return pooled(text.toUtf8(), &text);
}

// Looked up through a key over the caller's bytes; only a new text copies them.
QString TextPool::pooled(QByteArrayView utf8, const QString* given) {
    const QByteArray key = QByteArray::fromRawData(utf8.data(), utf8.size());
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd()) return *found;
    const QString text = given ? *given : QString::fromUtf8(utf8);
    m_texts.insert(QByteArray(utf8.data(), utf8.size()), text);
    return text;
}

} // namespace tovrel::db
