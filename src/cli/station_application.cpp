#include "cli/station_application.h"

#include <QFont>
#include <QLibraryInfo>

#include <cstdlib>

namespace tovrel {
namespace {

// The Korean face the plant's machines carry (fonts-nanum, the reports' face too), for Latin
// letters and digits as well: its decimal point stays a clear dot at the screens' size.
const QString kStationFamily = QStringLiteral("NanumBarunGothic");

} // namespace

StationApplication::StationApplication(int& argc, char** argv, Text text)
    : EarlyFontList(text == Text::Shown), QApplication(argc, argv) {
    m_koreanInstalled =
        m_qtKorean.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        installTranslator(&m_qtKorean);
    // The screens' texts are Korean. In the system's default face (Latin only on most Linux
    // machines) every text would be split by script and its Hangul looked up through the
    // fallback fonts, a second face loaded for each weight; in the Korean face each text is
    // one face, digits and Hangul alike. Without it, fontconfig picks its nearest face.
    QFont screenFont = QApplication::font();
    screenFont.setFamily(kStationFamily);
    // Hinted by the face's own instructions, which fit its Hangul to the pixel grid on their
    // own: fontconfig's usual light hinting would run FreeType's automatic hinter over every
    // glyph (most of a screen's first paint) and place each glyph again at a quarter-pixel
    // position of its own.
    screenFont.setHintingPreference(QFont::PreferFullHinting);
    QApplication::setFont(screenFont);
    if (fontList) fontList->applicationMade();
}

StationApplication::~StationApplication() {
    // Qt's part of the read needs the application object.
    if (fontList) fontList->finish();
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
