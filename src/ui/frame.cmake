# target_sources(norel_ui PRIVATE ...): root view, frame, welcome, registry panel
