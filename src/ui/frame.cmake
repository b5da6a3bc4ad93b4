# Root view, frame, tree, header, error panel, toast, welcome, registry panel.
target_sources(norel_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/content_router.cpp
  ${CMAKE_CURRENT_LIST_DIR}/content_router.h
  ${CMAKE_CURRENT_LIST_DIR}/editor_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_view.h
  ${CMAKE_CURRENT_LIST_DIR}/error_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error_panel.h
  ${CMAKE_CURRENT_LIST_DIR}/frame_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_support.h
  ${CMAKE_CURRENT_LIST_DIR}/frame_texts.h
  ${CMAKE_CURRENT_LIST_DIR}/main_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_header.h
  ${CMAKE_CURRENT_LIST_DIR}/navigation_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/navigation_tree.h
  ${CMAKE_CURRENT_LIST_DIR}/root_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/root_view.h
  ${CMAKE_CURRENT_LIST_DIR}/sidebar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sidebar.h
  ${CMAKE_CURRENT_LIST_DIR}/toast.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toast.h
  ${CMAKE_CURRENT_LIST_DIR}/welcome_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/welcome_screen.h
  ${CMAKE_CURRENT_LIST_DIR}/zone_entry_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zone_entry_card.h
  ${CMAKE_CURRENT_LIST_DIR}/zone_registry_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/zone_registry_panel.h)
