# target_sources(norel_core PRIVATE workspace.cpp device_operations.cpp)
