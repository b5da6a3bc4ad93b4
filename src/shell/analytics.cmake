# The analytics transport: GA4 client and platform, Qt log sink, the app's factory.
#
# Deployment settings come from the cache, never from the source:
#   cmake -DNOREL_ANALYTICS_MEASUREMENT_ID=G-XXXXXXXXXX -DNOREL_ANALYTICS_API_KEY=... ...
# They are written into a header in the build folder. A build without them is
# normal: the support test then fails and no event leaves the machine.
set(_norel_analytics_settings
  API_KEY AUTH_DOMAIN PROJECT_ID STORAGE_BUCKET MESSAGING_SENDER_ID APP_ID MEASUREMENT_ID)
foreach(_setting IN LISTS _norel_analytics_settings)
  set(NOREL_ANALYTICS_${_setting} "" CACHE STRING "Analytics deployment setting ${_setting}")
endforeach()
set(NOREL_ANALYTICS_ENDPOINT "https://www.google-analytics.com/g/collect"
  CACHE STRING "Where usage events are sent")

# Each value becomes a C string literal.
foreach(_setting IN LISTS _norel_analytics_settings ITEMS ENDPOINT)
  set(_value "${NOREL_ANALYTICS_${_setting}}")
  string(REPLACE "\\" "\\\\" _value "${_value}")
  string(REPLACE "\"" "\\\"" _value "${_value}")
  string(REPLACE "\n" "\\n" _value "${_value}")
  string(REPLACE "?" "\\?" _value "${_value}")
  set(NOREL_ANALYTICS_${_setting}_ESCAPED "${_value}")
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/analytics_settings.h.in
  ${CMAKE_CURRENT_BINARY_DIR}/generated/shell/analytics_settings.h @ONLY)

target_sources(norel_host PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/ga4_client.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ga4_platform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/qt_log_sink.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/analytics_platform_factory.cpp)
# Only the factory reads the generated header.
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/analytics_platform_factory.cpp
  PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_CURRENT_BINARY_DIR}/generated)
