#include "platform/core/located_error.h"

namespace tovrel {

LocatedError::LocatedError(int number, const QString& message, const QString& statement,
                           std::source_location where)
    : std::runtime_error(message.toStdString()), m_number(number), m_message(message), m_statement(statement),
      m_where(where) {}

// GCC gives the whole signature ("void tovrel::QcScreen::조회()"); the handler shows the
// routine's own name, so keep the last qualified component before the parameter list.
QString LocatedError::routine() const {
    QString name = QString::fromUtf8(m_where.function_name());
    const qsizetype paren = name.indexOf(u'(');
    if (paren >= 0) name.truncate(paren);
    const qsizetype space = name.lastIndexOf(u' ');
    if (space >= 0) name = name.mid(space + 1);
    return name;
}

} // namespace tovrel
