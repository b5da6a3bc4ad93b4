# The norel-configurator app: main, identity, main window and menus.
#
# norel_app holds the main window so that tests and the start-up probe build
# the same window as the program.
add_library(norel_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h)
target_include_directories(norel_app PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(norel_app PUBLIC norel_ui norel_host norel_core Qt6::Widgets)

add_executable(norel-configurator MACOSX_BUNDLE ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(norel-configurator PRIVATE norel_app norel_ui norel_host norel_core)
set_target_properties(norel-configurator PROPERTIES
  MACOSX_BUNDLE_BUNDLE_NAME "Norel Configurator"
  MACOSX_BUNDLE_GUI_IDENTIFIER "com.norel.configurator"
  MACOSX_BUNDLE_BUNDLE_VERSION "1.0.0"
  MACOSX_BUNDLE_SHORT_VERSION_STRING "1.0.0"
  MACOSX_BUNDLE_INFO_STRING "Norel Configurator 1.0.0")

include(GNUInstallDirs)
install(TARGETS norel-configurator
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  BUNDLE DESTINATION .)
if(UNIX AND NOT APPLE)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/norel-configurator.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 32 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/icon-${size}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
      RENAME norel-configurator.png)
  endforeach()
endif()
