# add_library(norel_ui STATIC ...): catalogue, theme, frame, welcome, registry panel
