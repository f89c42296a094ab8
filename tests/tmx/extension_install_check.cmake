# Installs the build into a fresh prefix and checks that the Tiled extension
# lands where the manual page tells a user to link it from, as it is in the
# source tree.
# Run as: cmake -DBUILD=... -DPREFIX=... -DDATADIR=... -DSOURCE=... -P extension_install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(installed "${PREFIX}/${DATADIR}/mapedit/tiled/mapedit.js")
if(NOT EXISTS "${installed}")
  message(FATAL_ERROR "not installed: ${DATADIR}/mapedit/tiled/mapedit.js")
endif()
file(SHA256 "${installed}" got)
file(SHA256 "${SOURCE}/src/tmx/mapedit.js" want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the installed mapedit.js is not the source tree's")
endif()
file(REMOVE_RECURSE "${PREFIX}")
