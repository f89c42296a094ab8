# The editor loop and its commands, driven by typed keys on the headless display.
mapedit_add_test(editor_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS mapedit_editor mapedit_display_headless)

# Whole runs of mapedit-headless on the sample data, each compared with the
# map file it should save and the screen it should show.
mapedit_add_test(editor_session_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/session_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS mapedit_editor mapedit_display_headless)
add_dependencies(editor_session_test mapedit-headless)
target_compile_definitions(editor_session_test PRIVATE
  MAPEDIT_HEADLESS="$<TARGET_FILE:mapedit-headless>")

# cmake --install puts the program and its manual page, mapedit(1), under the prefix.
if(MAPEDIT_WINDOW)
  add_test(NAME editor_install
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
            -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
            -DMANDIR=${CMAKE_INSTALL_MANDIR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/install_check.cmake)
endif()
