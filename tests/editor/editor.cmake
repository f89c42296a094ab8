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

# cmake --install puts the programs and their manual pages under the prefix.
if(MAPEDIT_WINDOW)
  get_property(man_pages GLOBAL PROPERTY MAPEDIT_MAN_PAGES)
  string(REPLACE ";" "," man_pages "${man_pages}")
  add_test(NAME editor_install
    COMMAND ${CMAKE_COMMAND} -DBUILD=${PROJECT_BINARY_DIR}
            -DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install-check
            -DMANDIR=${CMAKE_INSTALL_MANDIR}
            "-DPAGES=${man_pages}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/install_check.cmake)
endif()

# The real mapedit in a window, typed on with xdotool and read back through
# Xlib: a test program of its own, beside the programs it runs.
#   editor_window_test(NAME SOURCE LIBS ... [PROPERTIES ...])
function(editor_window_test name source)
  cmake_parse_arguments(W "" "" "LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${W_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MAPEDIT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MAPEDIT_WINDOW_PROGRAM="$<TARGET_FILE:mapedit>"
    MAPEDIT_HEADLESS="$<TARGET_FILE:mapedit-headless>")
  add_dependencies(${name} mapedit mapedit-headless)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS window ${W_PROPERTIES})
endfunction()

if(MAPEDIT_WINDOW)
  find_package(X11 REQUIRED)
  # Sessions under the X display of scripts/test. They type on the X keyboard
  # and give the window the focus, so they take the same lock as the
  # platform's window tests.
  editor_window_test(editor_window_test window_session_test.cpp
    LIBS mapedit_display_sdl X11::X11 X11::Xtst X11::Xdamage
    PROPERTIES RESOURCE_LOCK x_display_keyboard)

  # The mouse, the new keys, save now and the title in the real window.
  editor_window_test(editor_window_comforts_test window_comforts_test.cpp
    LIBS mapedit_display_sdl mapedit_map X11::X11
    PROPERTIES RESOURCE_LOCK x_display_keyboard)

  # Copy and paste through the X clipboard between two windows, read and
  # written by xclip too.
  editor_window_test(editor_window_clipboard_test window_clipboard_test.cpp
    LIBS mapedit_map mapedit_screen_shape mapedit_picture X11::X11
    PROPERTIES RESOURCE_LOCK x_display_keyboard)

  # On an X server of the test's own, ended by SIGTERM, SIGHUP, the server's
  # end or its window destroyed: each leaves a rescue copy of the edited map.
  editor_window_test(editor_window_rescue_test window_rescue_test.cpp LIBS X11::X11)
endif()

# The window's comforts (mouse, palette, overview, help, undo, save now, the
# title) as the window gives them, in-process on the headless display.
mapedit_add_test(editor_comforts_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/comforts_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS mapedit_editor mapedit_display_headless)

# The window's comforts in whole runs of mapedit-headless, the mouse and the
# new keys from a script of window actions.
mapedit_add_test(editor_scripted_comforts_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/scripted_comforts_test.cpp
  LIBS mapedit_map mapedit_picture)
add_dependencies(editor_scripted_comforts_test mapedit-headless)
target_compile_definitions(editor_scripted_comforts_test PRIVATE
  MAPEDIT_HEADLESS="$<TARGET_FILE:mapedit-headless>")

# Which presses are the editor's actions, and every old key reaching its command.
mapedit_add_test(editor_key_actions_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/key_actions_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS mapedit_editor mapedit_display_headless)

# The one table of keys behind the help overlay, the README and mapedit(1).
mapedit_add_test(editor_help_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/help_table_test.cpp
  LIBS mapedit_editor)

# Editing whole areas: the selection, copy, cut, paste and move through the
# display's clipboard, and flood fill, in-process on the headless display.
mapedit_add_test(editor_rooms_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/rooms_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
  LIBS mapedit_editor mapedit_display_headless)

# The tile painter in whole mapedit-headless runs from a script of window actions.
mapedit_add_test(editor_tile_painter_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tile_painter_test.cpp
  LIBS mapedit_picture)
add_dependencies(editor_tile_painter_test mapedit-headless)
target_compile_definitions(editor_tile_painter_test PRIVATE
  MAPEDIT_HEADLESS="$<TARGET_FILE:mapedit-headless>")

# The README's pictures (docs/editor.png, docs/palette.png) made again by
# scripts/readme-pictures and compared pixel by pixel with the committed ones.
mapedit_add_test(editor_readme_pictures_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/readme_pictures_test.cpp
  LIBS mapedit_picture)
add_dependencies(editor_readme_pictures_test mapedit-headless)
target_compile_definitions(editor_readme_pictures_test PRIVATE
  MAPEDIT_HEADLESS="$<TARGET_FILE:mapedit-headless>")
