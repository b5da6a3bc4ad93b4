# target_sources(norel_host PRIVATE ...) with the host services
