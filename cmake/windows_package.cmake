# The Windows programs: each gets the manifest that makes its code page UTF-8,
# and mapedit-windows-x64.zip holds them, the sample and the README for
# Windows users (`cmake --build <dir> --target windows-zip` in a Windows build).
# A new program goes into this list.
set(MAPEDIT_WINDOWS_PROGRAMS mapedit mapedit-headless mapedit-render mapedit-tmx mapedit-git)
# The tile workshop.
list(APPEND MAPEDIT_WINDOWS_PROGRAMS mapedit-tiles)

# The icon, drawn from the sample's tiles by tools/make_icon.cpp built for the
# machine this build runs on: the same sources as a project of their own,
# configured without the window, the tests or the benchmarks.
include(ExternalProject)
set(host_tools ${PROJECT_BINARY_DIR}/host-tools)
ExternalProject_Add(host-make-icon
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_tools}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAPEDIT_WINDOW=OFF -DMAPEDIT_TESTS=OFF -DMAPEDIT_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_tools} --target make-icon
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${host_tools}/tools/make-icon
  INSTALL_COMMAND ""
  EXCLUDE_FROM_ALL TRUE)
set(program_icon ${PROJECT_BINARY_DIR}/icon/mapedit.ico)
add_custom_command(OUTPUT ${program_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
  COMMAND ${host_tools}/tools/make-icon ${PROJECT_SOURCE_DIR}/sample ${program_icon}
  DEPENDS host-make-icon ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp
          ${PROJECT_SOURCE_DIR}/sample/BRICK.TIL ${PROJECT_SOURCE_DIR}/sample/CHEST.TIL
          ${PROJECT_SOURCE_DIR}/sample/WATER.TIL ${PROJECT_SOURCE_DIR}/sample/DOOR.TIL
  COMMENT "Drawing the programs' icon from the sample's tiles"
  VERBATIM)
add_custom_target(program-icon DEPENDS ${program_icon})

# programs.rc names the manifest beside it and the icon in the build's icon/.
enable_language(RC)
set(programs_rc ${PROJECT_SOURCE_DIR}/src/platform/win/programs.rc)
set_source_files_properties(${programs_rc} TARGET_DIRECTORY ${MAPEDIT_WINDOWS_PROGRAMS} PROPERTIES
  OBJECT_DEPENDS "${program_icon};${PROJECT_SOURCE_DIR}/src/platform/win/utf8.manifest"
  INCLUDE_DIRECTORIES ${PROJECT_BINARY_DIR}/icon)
foreach(program IN LISTS MAPEDIT_WINDOWS_PROGRAMS)
  target_sources(${program} PRIVATE ${programs_rc})
  add_dependencies(${program} program-icon)
endforeach()

set(package_root ${PROJECT_BINARY_DIR}/package)
set(package_dir ${package_root}/mapedit)
set(package_zip ${PROJECT_BINARY_DIR}/mapedit-windows-x64.zip)
set(copy_programs "")
foreach(program IN LISTS MAPEDIT_WINDOWS_PROGRAMS)
  list(APPEND copy_programs COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${package_dir}/
                            COMMAND ${CMAKE_STRIP} ${package_dir}/$<TARGET_FILE_NAME:${program}>)
endforeach()

# README.txt with CR LF line ends, as Windows's editors expect, whatever the
# checkout's line ends.
set(readme ${PROJECT_BINARY_DIR}/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)

add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_root} ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
  ${copy_programs}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/sample ${package_dir}/sample
  COMMAND ${CMAKE_COMMAND} -E copy ${readme} ${package_dir}/
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_root}
          ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip mapedit
  DEPENDS ${MAPEDIT_WINDOWS_PROGRAMS}
  COMMENT "Packing ${package_zip}"
  VERBATIM)
