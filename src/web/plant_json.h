#pragma once

#include "web/plant_reader.h"

#include <QByteArray>

namespace tovrel::web {

// The API's documents (docs/web.md): the figures exactly as the stations' texts show them.
QByteArray dayJson(const PlantDay& day);
QByteArray qcJson(const QcDay& day);
QByteArray pipelineJson(const std::optional<printpipe::ListenerState>& state);

} // namespace tovrel::web
