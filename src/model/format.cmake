# document text, filename rules, record makers
target_sources(norel_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/document_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_makers.cpp)
