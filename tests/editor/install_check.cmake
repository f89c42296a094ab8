# Installs the build into a fresh prefix and checks that the programs and their
# manual pages land where a Linux user looks for them, and that every page
# reads cleanly through man and groff.
# Run as: cmake -DBUILD=... -DPREFIX=... -DMANDIR=... -DPAGES=a.1,b.1 -P install_check.cmake
#   every page of PAGES, and every installed program has its page and every
#   page its program;
# or as: cmake ... -DPROGRAM=name -P install_check.cmake
#   that one program and its page.
cmake_minimum_required(VERSION 3.25)
if(PROGRAM)
  set(PAGES "${PROGRAM}.1")
else()
  string(REPLACE "," ";" PAGES "${PAGES}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
file(GLOB programs RELATIVE "${PREFIX}/bin" "${PREFIX}/bin/*")
if(NOT PROGRAM)
  if(NOT "mapedit" IN_LIST programs)
    message(FATAL_ERROR "not installed: bin/mapedit")
  endif()
  foreach(program ${programs})
    if(NOT "${program}.1" IN_LIST PAGES)
      message(FATAL_ERROR "bin/${program} is installed without a manual page")
    endif()
  endforeach()
endif()
foreach(page ${PAGES})
  string(REGEX REPLACE "\\.1$" "" program "${page}")
  if(NOT program IN_LIST programs)
    message(FATAL_ERROR "${page} describes a program that is not installed: bin/${program}")
  endif()
  set(file "${PREFIX}/${MANDIR}/man1/${page}.gz")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${MANDIR}/man1/${page}.gz")
  endif()
  # man's own check (it formats the page as a reader sees it), then groff's
  # strictest warnings on the page's source.
  execute_process(COMMAND man --warnings -l "${file}"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man finds faults in ${page}: ${warnings}")
  endif()
  execute_process(COMMAND zcat "${file}" COMMAND groff -man -ww -z
                  RESULT_VARIABLE result ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page} does not read cleanly: ${warnings}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
