#include "cli/station_application.h"

#include <QLibraryInfo>

#include <cstdlib>

namespace tovrel {

StationApplication::StationApplication(int& argc, char** argv) : QApplication(argc, argv) {
    m_koreanInstalled =
        m_qtKorean.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        installTranslator(&m_qtKorean);
}

bool StationApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_sink) std::abort();
        m_sink(std::current_exception());
        return false;
    }
}

} // namespace tovrel
