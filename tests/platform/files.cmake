# The file service, its write service and the ways a run ends, with the POSIX
# rules (modes, owners, links, locks, rlimits, XDG folders): Linux only. The
# Windows form has its own tests in tests/windows/.
mapedit_add_test(platform_files_linux_test
  SOURCES file_service_test.cpp safe_write_test.cpp run_error_test.cpp rescue_folder_test.cpp
  LIBS mapedit_console)
