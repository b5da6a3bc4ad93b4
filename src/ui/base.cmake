# target_sources(norel_ui PRIVATE ...): catalogue, theme, language toggle, resources
