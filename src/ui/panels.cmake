# Zone and device panels, and the widgets they share.
target_sources(norel_ui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/card_issues.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/crestron_grid_layout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/device_card.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/device_list_panel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/flow_layout.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/global_commands_panel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/join_number_input.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/light_presets_panel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/panel_data.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/panel_widgets.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/standard_device_panel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/video_zones_panel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/zone_panel.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/zone_panel_factory.cpp)

# The address the light presets panel's SF Symbols link opens.
set(NOREL_SF_SYMBOLS_URL "https://developer.apple.com/sf-symbols/"
    CACHE STRING "Apple's SF Symbols page, opened from the light presets panel")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/light_presets_panel.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "NOREL_SF_SYMBOLS_URL=\"${NOREL_SF_SYMBOLS_URL}\"")
