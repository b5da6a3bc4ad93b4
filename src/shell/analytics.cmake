# target_sources(norel_host PRIVATE ...) for the analytics transport
