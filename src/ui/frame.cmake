# Root view, frame, tree, header, error panel, toast, welcome, registry panel.
target_sources(norel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/root_view.h
  ${CMAKE_CURRENT_LIST_DIR}/root_view.cpp)
