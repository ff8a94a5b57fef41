#pragma once

#include <QByteArray>
#include <QString>

namespace tovrel {

// The plant printer as the print pipeline sees it: text goes out unchanged, line ends
// included. Failures are expected (a printer switched off, a cable pulled): write says
// whether the text went out and error() why not.
class PlantPrinter {
public:
    virtual ~PlantPrinter() = default;
    virtual bool write(const QByteArray& text) = 0;
    virtual QString error() const = 0;
};

} // namespace tovrel
