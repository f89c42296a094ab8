# Tests of the display backends: pictures, the headless display, the window.
mapedit_add_test(platform_picture_tests
  SOURCES png_file_test.cpp page_pixels_test.cpp
  LIBS mapedit_platform)

mapedit_add_test(platform_headless_tests
  SOURCES headless_display_test.cpp
  LIBS mapedit_display_headless)

if(MAPEDIT_WINDOW)
  mapedit_add_test(platform_window_tables_tests
    SOURCES window_rect_test.cpp bios_keys_test.cpp typed_text_test.cpp
    LIBS mapedit_display_sdl)
endif()
