# Host services, granted folders, scheduler and preference store.
target_sources(norel_host PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/granted_folders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_host_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_scheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp)
