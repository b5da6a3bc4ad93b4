# workspace and device operations
target_sources(norel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/workspace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_operations.cpp)
