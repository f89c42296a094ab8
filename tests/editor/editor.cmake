# The editor loop and its commands, driven by typed keys on the headless display.
mapedit_add_test(editor_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS mapedit_editor mapedit_display_headless)
