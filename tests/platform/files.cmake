# The file service and the ways a run ends.
mapedit_add_test(platform_files_test
  SOURCES file_service_test.cpp safe_write_test.cpp run_error_test.cpp rescue_folder_test.cpp
  LIBS mapedit_console)
