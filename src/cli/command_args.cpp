/*
 * Argument and environment checks shared by the commands. The take functions work by removal: they
 * cut what they recognise out of the caller's list, so expectNoMoreArguments belongs after the
 * last of them, when whatever is left must be unknown. A bad argument leaves as a UsageError,
 * which runCommandLine turns into exit status 2.
 */
#include "cli/commands.h"

#include "platform/text/date_text.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace tovrel {

QString takeOption(QStringList& args, const QString& name) {
    // Just the first occurrence is taken; a repeated option stays in the list and is refused by
    // expectNoMoreArguments.
    const qsizetype at = args.indexOf(name);
    if (at < 0) return {};
    // An empty value ("--unit """) is no value: it must not stand for the default.
    if (at + 1 >= args.size() || args[at + 1].isEmpty())
        throw UsageError((name + QStringLiteral(" needs a value")).toStdString());
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

QDate startDay(const Invocation& inv) {
    return inv.today.isValid() ? inv.today : QDate::currentDate();
}

bool takeFlag(QStringList& args, const QString& name) {
    return args.removeAll(name) > 0;
}

QDate takeDateOption(QStringList& args, const QString& command, const QDate& fallback) {
    const QString date = takeOption(args, QStringLiteral("--date"));
    if (date.isEmpty() && !fallback.isValid())
        throw UsageError(QStringLiteral("%1 needs --date yyyy.mm.dd").arg(command).toStdString());
    const QDate day = date.isEmpty() ? fallback : parseDateText(date);
    // A date that was given but cannot be read fails here; the fallback stands in only for an
    // absent option.
    if (!day.isValid())
        throw UsageError(
            QStringLiteral("--date needs a day as yyyy.mm.dd, not \"%1\"").arg(date).toStdString());
    return day;
}

int takeUnitOption(QStringList& args) {
    const QString unit = takeOption(args, QStringLiteral("--unit"));
    if (unit.isEmpty()) return 1;
    if (unit != u"1" && unit != u"2") throw UsageError("--unit is 1 or 2");
    return unit.toInt();
}

void expectNoMoreArguments(const QStringList& args) {
    if (!args.isEmpty())
        throw UsageError(
            QStringLiteral("unexpected argument \"%1\" (see tovrel --help)").arg(args.first()).toStdString());
}

void requireWorkFolder(const Invocation& inv) {
    // Not a UsageError: the arguments were well formed, so the run ends with status 1.
    if (!QFileInfo(inv.workdir).isDir())
        throw std::runtime_error(
            QStringLiteral("the working folder %1 does not exist").arg(inv.workdir).toStdString());
}

void requireDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const bool chosen = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ||
                        qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (!chosen) throw UsageError("needs a display (or QT_QPA_PLATFORM=offscreen)");
#endif
}

[[noreturn]] void endProcess(int code) {
    // _Exit runs no destructors or exit handlers and need not flush, so buffered output is written
    // out first.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace tovrel
