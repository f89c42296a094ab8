# The graphics device and its small font, at the pixel level.
mapedit_add_test(platform_graph_test
  SOURCES graph_test.cpp small_font_test.cpp shown_changes_test.cpp
  LIBS mapedit_graph mapedit_display_headless)
