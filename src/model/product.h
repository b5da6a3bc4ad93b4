#pragma once

namespace norel::product {

// The application identity, fixed at build time.
extern const char* const name;       // "Norel Configurator"
extern const char* const identifier; // "com.norel.configurator"
extern const char* const version;    // "1.0.0"

} // namespace norel::product
