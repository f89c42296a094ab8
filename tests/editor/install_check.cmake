# Installs the build into a fresh prefix and checks that a program and its
# manual page land where a Linux user looks for them, and that the page reads
# cleanly. Run as: cmake -DBUILD=... -DPREFIX=... -DMANDIR=... [-DPROGRAM=...] -P install_check.cmake
# (PROGRAM defaults to mapedit).
if(NOT PROGRAM)
  set(PROGRAM mapedit)
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file "bin/${PROGRAM}" "${MANDIR}/man1/${PROGRAM}.1")
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
execute_process(COMMAND groff -man -ww -z "${PREFIX}/${MANDIR}/man1/${PROGRAM}.1"
                RESULT_VARIABLE result ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the manual page does not read cleanly: ${warnings}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
