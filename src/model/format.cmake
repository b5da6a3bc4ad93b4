# target_sources(norel_core PRIVATE document_text.cpp ...)
