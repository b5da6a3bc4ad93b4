# Zone and device panels, and the widgets they share.
target_sources(norel_ui PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/zone_panel_factory.cpp)
