# The map view on the headless display, with tile images made by the test.
mapedit_add_test(editor_view_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/map_view_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/map_view_page_test.cpp
  LIBS mapedit_editor mapedit_tiles mapedit_map mapedit_display_headless)
