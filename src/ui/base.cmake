# Text catalogue, theme, language toggle and the built-in resources (logo, icons).
target_sources(norel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/text_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_catalogue.h
  ${CMAKE_CURRENT_LIST_DIR}/theme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/theme.h
  ${CMAKE_CURRENT_LIST_DIR}/language_toggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/language_toggle.h
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.h
  ${PROJECT_SOURCE_DIR}/resources/norel.qrc)
