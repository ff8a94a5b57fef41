#pragma once

namespace tovrel {

// Loads Qt's image-format plugins now, from any thread once the application object exists.
// A first image read, even of a built-in format, opens every such plugin to ask whether it
// claims the format; done ahead, a screen's first icons are only decoded.
void loadImageFormatPlugins();

} // namespace tovrel
