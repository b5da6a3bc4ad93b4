# add_library(norel_host STATIC ...) with the host services
