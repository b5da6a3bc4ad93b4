/*
 * Defines the application's name, identifier and version text as constant pointers.
 */
#include "model/product.h"

namespace norel::product {

const char* const name = "Norel Configurator";
const char* const identifier = "com.norel.configurator";
const char* const version = "1.0.0";

} // namespace norel::product
