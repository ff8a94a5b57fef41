#include "platform/db/connection_string.h"

#include <QRegularExpression>

namespace tovrel::db {

namespace {

QString braced(const QString& value) {
    QString escaped = value;
    // Doubling comes before wrapping, so the closing brace is the one left single: a}b;c becomes
    // {a}}b;c}.
    escaped.replace(u'}', QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

} // namespace

QString quoteOdbcValue(const QString& value) {
    // A "{" further in needs no braces, since it opens a braced value only in first place: a{b
    // stays as it is.
    if (!value.contains(u';') && !value.contains(u'}') && !value.startsWith(u'{')) return value;
    return braced(value);
}

LoginQuoting loginQuotingFor(const QString& driver) {
    if (driver.isEmpty()) return LoginQuoting::Unknown;
    if (driver.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) ||
        driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive))
        return LoginQuoting::PostgreSql;
    // "SQL Server" must match as the whole name; "ODBC Driver 17 for SQL Server" merely contains
    // it and falls through to Standard.
    if (driver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive) ||
        driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive) ||
        driver.compare(QLatin1String("SQL Server"), Qt::CaseInsensitive) == 0)
        return LoginQuoting::FreeTds;
    return LoginQuoting::Standard;
}

std::optional<QString> quoteLoginValue(const QString& value, LoginQuoting quoting, bool isPassword) {
    // A value without ";" and without a leading "{" reads back as it stands in every driver.
    const bool plain = !value.contains(u';') && !value.startsWith(u'{');
    switch (quoting) {
    case LoginQuoting::Standard:
        return quoteOdbcValue(value);
    case LoginQuoting::FreeTds:
        if (plain) return value;
        // Reached only when braces are needed: a}b has already passed as plain, while a}b;c has no
        // form this driver reads back unchanged.
        if (value.contains(u'}')) return std::nullopt;
        return u'{' + value + u'}';
    case LoginQuoting::PostgreSql:
    case LoginQuoting::Unknown:
        // Braces are open to the password alone. A user id such as a;b gets nullopt, and the
        // caller has to handle the refusal.
        if (isPassword) return quoteOdbcValue(value);
        if (plain) return value;
        return std::nullopt;
    }
    return std::nullopt;
}

QString buildConnectionString(const OdbcAttributes& attributes) {
    QString out;
    for (const OdbcAttribute& a : attributes) {
        // Driver names carry blanks; they are written in braces by custom.
        const bool driver = a.key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0;
        out += a.key + u'=' + (driver ? braced(a.value) : quoteOdbcValue(a.value)) + u';';
    }
    return out;
}

OdbcAttributes parseConnectionString(const QString& connectionString) {
    OdbcAttributes out;
    const QString& s = connectionString;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype end = s.indexOf(u';', i);
        const qsizetype equals = s.indexOf(u'=', i);
        // An "=" beyond the next ";" belongs to a later piece. In "a;b=1" the first ";" is at 1
        // and the "=" at 3, so a is stored with an empty value and reading goes on at b.
        if (equals < 0 || (end >= 0 && equals > end)) { // a piece without "="
            const QString key = s.mid(i, end < 0 ? -1 : end - i).trimmed();
            if (!key.isEmpty()) out.append({key, {}});
            if (end < 0) break;
            i = end + 1;
            continue;
        }
        OdbcAttribute attribute{s.mid(i, equals - i).trimmed(), {}};
        i = equals + 1;
        if (i < s.size() && s[i] == u'{') {
            // Braced value: runs to the first "}" that is not doubled.
            ++i;
            while (i < s.size()) {
                if (s[i] == u'}') {
                    // Both braces are consumed and one is kept, so {a}}b} reads as a}b; the last
                    // "}" has no twin and ends the value.
                    if (i + 1 < s.size() && s[i + 1] == u'}') {
                        attribute.value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                attribute.value += s[i++];
            }
            // Text between the closing brace and the next ";" is skipped. A value whose brace
            // never closes has run to the end of the string, which ends the outer loop too.
            const qsizetype next = s.indexOf(u';', i);
            i = next < 0 ? s.size() : next + 1;
        } else {
            const qsizetype next = s.indexOf(u';', i);
            // Unlike keys, plain values are not trimmed, and a further "=" is part of the value:
            // PWD=a=b gives a=b.
            attribute.value = s.mid(i, next < 0 ? -1 : next - i);
            i = next < 0 ? s.size() : next + 1;
        }
        if (!attribute.key.isEmpty()) out.append(attribute);
    }
    return out;
}

// A missing key and a key with an empty value give the same empty result, so callers cannot tell
// them apart.
QString attributeValue(const OdbcAttributes& attributes, const QString& key) {
    for (const OdbcAttribute& a : attributes)
        if (a.key.compare(key, Qt::CaseInsensitive) == 0) return a.value;
    return {};
}

QString withoutPassword(const QString& text) {
    // A braced value ends at a "}" that is not doubled; a plain one at ";" or the end.
    static const QRegularExpression password(
        QStringLiteral(R"((\b(?:pwd|password)\s*=\s*)(\{(?:[^}]|\}\})*\}?|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    // The first group keeps the key, the "=" and the blanks as written: "Pwd = {a;b};Uid=x"
    // becomes "Pwd = ***;Uid=x".
    out.replace(password, QStringLiteral("\\1***"));
    return out;
}

QString serverConnectionString(const ServerLogin& login) {
    OdbcAttributes attributes{{QStringLiteral("Driver"), login.driver}};
    const qsizetype comma = login.server.indexOf(u',');
    const bool postgres = login.driver.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive);
    if (postgres && comma >= 0) {
        attributes.append({QStringLiteral("Server"), login.server.left(comma).trimmed()});
        attributes.append({QStringLiteral("Port"), login.server.mid(comma + 1).trimmed()});
    } else {
        attributes.append({QStringLiteral("Server"), login.server});
    }
    attributes.append({QStringLiteral("Database"), login.database});
    attributes.append({QStringLiteral("Uid"), login.user});
    attributes.append({QStringLiteral("Pwd"), login.password});
    // psqlODBC undoes a failed statement alone by default, with a SAVEPOINT before every
    // statement of a transaction after its first: a round trip more per statement. Every
    // transaction of ours is undone whole on a failure, so the driver may roll it all back
    // itself ("-1") and send no savepoints.
    if (postgres) attributes.append({QStringLiteral("Protocol"), QStringLiteral("7.4-1")});
    return buildConnectionString(attributes);
}

} // namespace tovrel::db
