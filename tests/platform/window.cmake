# Tests of the display backends: pictures, the headless display, the window.
mapedit_add_test(platform_picture_test
  SOURCES png_file_test.cpp page_pixels_test.cpp page_fit_test.cpp row_kernels_test.cpp
  LIBS mapedit_picture)

mapedit_add_test(platform_headless_test
  SOURCES headless_display_test.cpp action_script_test.cpp
  LIBS mapedit_display_headless)

if(MAPEDIT_WINDOW)
  # The window's frames drawn into surfaces, without a display.
  mapedit_add_test(platform_present_test
    SOURCES present_test.cpp
    LIBS mapedit_present mapedit_display_headless)

  mapedit_add_test(platform_window_tables_test
    SOURCES window_rect_test.cpp bios_keys_test.cpp typed_text_test.cpp window_input_test.cpp
    LIBS mapedit_display_sdl)
endif()

# The real window under the X display that scripts/test starts. The tests type
# on the X keyboard and give the window the focus, so they run one at a time.
if(MAPEDIT_WINDOW)
  find_package(X11 REQUIRED)
  add_executable(window_probe window_probe.cpp)
  target_include_directories(window_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(window_probe PRIVATE mapedit_display_sdl)

  add_executable(platform_window_test window_test.cpp)
  target_include_directories(platform_window_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(platform_window_test PRIVATE
    mapedit_display_sdl X11::X11 GTest::gtest GTest::gtest_main)
  target_compile_definitions(platform_window_test PRIVATE
    MAPEDIT_WINDOW_PROBE="$<TARGET_FILE:window_probe>")
  add_dependencies(platform_window_test window_probe)
  gtest_discover_tests(platform_window_test DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 LABELS window RESOURCE_LOCK x_display_keyboard)
endif()
