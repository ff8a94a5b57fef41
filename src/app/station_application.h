#pragma once

#include <QApplication>
#include <functional>

namespace tovrel {

// The GUI application object. An exception escaping any event handler is caught here, in
// one place, and handed to the global error handler instead of ending the run unexplained.
class StationApplication final : public QApplication {
public:
    using ErrorSink = std::function<void(const std::exception_ptr&)>;

    StationApplication(int& argc, char** argv);
    void setErrorSink(ErrorSink sink) { m_sink = std::move(sink); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ErrorSink m_sink;
};

} // namespace tovrel
