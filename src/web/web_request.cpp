/*
 * Turns the raw parts of an HTTP request into a checked WebRequest, or into a status and message.
 * parseRequest checks method and length first, splits the target at the first '?', decodes the
 * path, and adds the query and then the form body to one parameter list. Splitting comes before
 * percent-decoding throughout, so an escaped separator stays part of its value. The caller has to
 * test `request`, which is set only when every check has passed. parseDay and parseUnit are used
 * later by the routes to read single values.
 */
#include "web/web_request.h"

#include "platform/text/date_text.h"

#include <QStringDecoder>

namespace tovrel::web {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding of one path or value; '+' is a blank in query and form values. Nullopt
// for a broken escape, bytes that are not UTF-8, or a control character after decoding.
std::optional<QString> decoded(QByteArrayView raw, bool plusIsBlank) {
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '%') {
            // Both digits must be present: "%41" gives 4 * 16 + 1 = 65, an 'A', while "%4" at the
            // end is refused.
            if (i + 2 >= raw.size()) return std::nullopt;
            const int high = hexValue(raw[i + 1]);
            const int low = hexValue(raw[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            bytes.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            bytes.append(' ');
        } else {
            bytes.append(c);
        }
    }
    // Decoded only once all the bytes are gathered, because one character may span several
    // escapes: "%EA%B0%80" is the single character U+AC00. Stateless makes a sequence cut off at
    // the end an error instead of waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) return std::nullopt;
    // Also refuses line breaks and tabs that came in as escapes, invisible format characters such
    // as direction marks, and a U+FFFD the client sent itself.
    for (const QChar ch : text)
        if (ch.category() == QChar::Other_Control || ch.category() == QChar::Other_Format ||
            ch == QChar::ReplacementCharacter)
            return std::nullopt;
    return text;
}

// Bytes a request target may hold as sent: printable ASCII without blanks.
bool plainTarget(QByteArrayView target) {
    for (const char c : target)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

RequestError refused(const QString& message, int status = 400) {
    return {status, message};
}

// "a=1&b=2" into the parameters; an error text, or empty.
QString addParameters(QByteArrayView text, std::vector<std::pair<QString, QString>>& parameters) {
    if (text.isEmpty()) return {};
    // "a=1&&b" gives a = "1" and b = "", as empty pairs are skipped and a name may stand without
    // '='. Only the first '=' separates, so "a=b=c" gives a the value "b=c".
    for (const QByteArrayView pair : QByteArray(text.toByteArray()).split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        const std::optional<QString> name = decoded(equals < 0 ? pair : pair.first(equals), true);
        const std::optional<QString> value =
            equals < 0 ? std::optional<QString>(QString()) : decoded(pair.sliced(equals + 1), true);
        if (!name || !value || name->isEmpty()) return QStringLiteral("a query value is not readable");
        // Measured after decoding, so an escaped character is not counted as three.
        if (name->size() > kMaxValueLength || value->size() > kMaxValueLength)
            return QStringLiteral("a query value is too long");
        // The list may already hold the query when the form body is added, so a name in both is a
        // duplicate too, and the limit of 16 covers both together.
        for (const auto& [known, unused] : parameters)
            if (known == *name) return QStringLiteral("\"%1\" is given twice").arg(*name);
        if (static_cast<int>(parameters.size()) >= kMaxParameters)
            return QStringLiteral("too many query values");
        parameters.emplace_back(*name, *value);
    }
    return {};
}

// "a=1; b=2": cookies we cannot read are left out (a browser may hold others for the host).
std::vector<std::pair<QByteArray, QByteArray>> cookiesOf(const QByteArray& header) {
    std::vector<std::pair<QByteArray, QByteArray>> cookies;
    // An overlong header counts as no cookies at all; the request goes on, but as if not signed
    // in.
    if (header.size() > kMaxTargetLength) return cookies;
    for (const QByteArray& part : header.split(';')) {
        const QByteArray item = part.trimmed();
        const qsizetype equals = item.indexOf('=');
        // Leaves out parts without '=' or with an empty name.
        if (equals <= 0 || !plainTarget(item)) continue;
        cookies.emplace_back(item.first(equals), item.sliced(equals + 1));
        if (cookies.size() >= static_cast<std::size_t>(kMaxParameters)) break;
    }
    return cookies;
}

} // namespace

// Names are unique after parsing, so the first match is the only one.
std::optional<QString> WebRequest::parameter(const QString& name) const {
    for (const auto& [key, value] : parameters)
        if (key == name) return value;
    return std::nullopt;
}

// Repeated cookie names are not refused; the first one wins. A missing cookie and an empty one
// look the same.
QByteArray WebRequest::cookie(const QByteArray& name) const {
    for (const auto& [key, value] : cookies)
        if (key == name) return value;
    return {};
}

ParsedRequest parseRequest(const QByteArray& method, const QByteArray& target, const QByteArray& cookieHeader,
                           const QByteArray& contentType, const QByteArray& body) {
    ParsedRequest parsed;
    if (method != "GET" && method != "HEAD" && method != "POST") {
        parsed.error = refused(QStringLiteral("method not allowed"), 405);
        return parsed;
    }
    if (target.size() > kMaxTargetLength) {
        parsed.error = refused(QStringLiteral("the address is too long"), 414);
        return parsed;
    }
    if (!target.startsWith('/') || !plainTarget(target)) {
        parsed.error = refused(QStringLiteral("the address is not readable"));
        return parsed;
    }
    // Searched in the undecoded target, so an escaped "%3F" remains part of the path.
    const qsizetype question = target.indexOf('?');
    const QByteArrayView rawPath =
        question < 0 ? QByteArrayView(target) : QByteArrayView(target).first(question);
    // '+' stays a plus sign here; it means a blank only in query and form values.
    const std::optional<QString> path = decoded(rawPath, false);
    if (!path || path->contains(u'\\')) {
        parsed.error = refused(QStringLiteral("the address is not readable"));
        return parsed;
    }
    // Checked on the decoded path, so "%2e%2e" and segments parted by "%2F" are caught as well.
    for (const QStringView segment : QStringView(*path).split(u'/'))
        if (segment == u"." || segment == u"..") {
            parsed.error = refused(QStringLiteral("the address is not readable"));
            return parsed;
        }

    WebRequest request;
    request.method = method;
    request.path = *path;
    if (question >= 0) {
        if (const QString error =
                addParameters(QByteArrayView(target).sliced(question + 1), request.parameters);
            !error.isEmpty()) {
            parsed.error = refused(error);
            return parsed;
        }
    }
    // Only a POST has its body looked at; with GET or HEAD it is ignored.
    if (method == "POST") {
        if (body.size() > kMaxBodyLength) {
            parsed.error = refused(QStringLiteral("the form is too long"), 413);
            return parsed;
        }
        // Parameters after ';' are cut off, so "application/x-www-form-urlencoded; charset=UTF-8"
        // is accepted. An empty body needs no type, which lets a bare logout post through.
        const QByteArray type = contentType.split(';').first().trimmed().toLower();
        if (!body.isEmpty() && type != "application/x-www-form-urlencoded") {
            parsed.error = refused(QStringLiteral("only a plain form is taken"), 415);
            return parsed;
        }
        if (!plainTarget(body)) {
            parsed.error = refused(QStringLiteral("the form is not readable"));
            return parsed;
        }
        if (const QString error = addParameters(body, request.parameters); !error.isEmpty()) {
            parsed.error = refused(error);
            return parsed;
        }
    }
    // Set last, along with the method and path already filled in; `peer` and `user` are not known
    // here and keep their defaults.
    request.cookies = cookiesOf(cookieHeader);
    parsed.request = std::move(request);
    return parsed;
}

std::optional<QDate> parseDay(const QString& text) {
    QString dotted = text;
    // Only the full form is rewritten: "2024-05-03" becomes "2024.05.03", while a mix such as
    // "2024-05.03" goes to the date parser unchanged.
    if (dotted.size() == 10 && dotted[4] == u'-' && dotted[7] == u'-') {
        dotted[4] = u'.';
        dotted[7] = u'.';
    }
    const QDate day = parseDateText(dotted);
    if (!day.isValid()) return std::nullopt;
    return day;
}

// Compared as text, not converted to a number, so "01", "+1" and " 1" are refused.
std::optional<int> parseUnit(const QString& text) {
    if (text == u"1") return 1;
    if (text == u"2") return 2;
    return std::nullopt;
}

} // namespace tovrel::web
