# The file service and the save's fault cases.
mapedit_add_test(platform_files_test
  SOURCES file_service_test.cpp
  LIBS mapedit_platform)
