#pragma once

#include <QString>

namespace tovrel {

struct RunState;
struct Settings;

inline const QString kAboutTitle = QStringLiteral("프로그램 정보");

// What F1 tells on either station: the program and its version, the station kind, the
// working folder and each connection with its state. No password is ever part of it.
QString aboutText(const QString& station, const QString& workFolder, const Settings& settings,
                  const RunState& state);

} // namespace tovrel
