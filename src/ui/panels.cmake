# target_sources(norel_ui PRIVATE ...): zone and device panels, shared widgets
