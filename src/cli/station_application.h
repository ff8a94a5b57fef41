#pragma once

#include "platform/ui/font_list_aside.h"

#include <QApplication>
#include <QTranslator>
#include <functional>
#include <optional>

namespace tovrel {

// The GUI application object. An exception escaping any event handler is caught here, in
// one place, and handed to the global error handler instead of ending the run unexplained.
// Qt's own texts (Yes/No/OK of the message boxes, the calendar's buttons) are in Korean
// where the system has Qt's translations installed.
//
// For a process that shows text, the system's font list is read aside from before the
// application object is made (hence the first base) until the screen's first text.
struct EarlyFontList {
    explicit EarlyFontList(bool readAside) {
        if (readAside) fontList.emplace();
    }
    std::optional<FontListAside> fontList;
};

class StationApplication final : private EarlyFontList, public QApplication {
public:
    using ErrorSink = std::function<void(const std::exception_ptr&)>;

    enum class Text { Shown, None };

    // Text::None: a window without text, which needs no font list.
    StationApplication(int& argc, char** argv, Text text = Text::Shown);
    ~StationApplication() override;
    StationApplication(const StationApplication&) = delete;
    StationApplication& operator=(const StationApplication&) = delete;
    void setErrorSink(ErrorSink sink) { m_sink = std::move(sink); }

    bool notify(QObject* receiver, QEvent* event) override;
    // Whether Qt's Korean translation was found and installed.
    bool koreanInstalled() const { return m_koreanInstalled; }

private:
    ErrorSink m_sink;
    QTranslator m_qtKorean;
    bool m_koreanInstalled = false;
};

} // namespace tovrel
