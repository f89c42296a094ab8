# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler, the posix
# thread variant (the win32 one has no std::thread or std::mutex). Every
# program is linked statically, so an .exe needs only the system's DLLs.
#
#   MAPEDIT_WINDOWS_DEPS  the prefix where scripts/build-windows put SDL2,
#                         libpng, pugixml, zstd and GoogleTest built for Windows
#   MAPEDIT_WINEPREFIX    the private Wine prefix the tests run in
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The values reach the compiler checks that CMake runs in folders of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MAPEDIT_WINDOWS_DEPS MAPEDIT_WINEPREFIX)

# Libraries and headers only from the MinGW tree and our own prefix, never
# from the Linux system; programs (the code generators) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(MAPEDIT_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${MAPEDIT_WINDOWS_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(ZLIB_USE_STATIC_LIBS ON)

# Tests and test discovery (at test time: scripts/build-windows asks for
# PRE_TEST, once the Wine server runs) run the programs under Wine, in the
# private prefix that scripts/test-windows makes, through
# tests/windows/run-in-wine (the locale Wine needs, its error lines kept, a
# run that never started a failure). Debian's wine64 package keeps its
# loader outside PATH.
if(MAPEDIT_WINEPREFIX)
  find_program(MAPEDIT_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/run-in-wine" "${MAPEDIT_WINEPREFIX}"
      "${MAPEDIT_WINE64}")
endif()
