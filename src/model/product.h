#pragma once

#include "model/version.h"

// The application identity, fixed at build time; the version comes from the
// project's version in CMake.
namespace norel::product {

inline constexpr char name[] = "Norel Configurator";
inline constexpr char identifier[] = "com.norel.configurator";
inline constexpr char version[] = NOREL_VERSION;
inline constexpr char organisationName[] = "Norel";
inline constexpr char organisationDomain[] = "norel.com";

} // namespace norel::product
