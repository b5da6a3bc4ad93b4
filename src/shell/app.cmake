# add_executable(norel-configurator ...)
