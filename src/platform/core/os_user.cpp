#include "platform/core/os_user.h"

#include <QSysInfo>
#include <QtGlobal>

namespace tovrel {

QString osUserName() {
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable).trimmed();
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("?");
}

QString machineName() {
    return QSysInfo::machineHostName();
}

} // namespace tovrel
