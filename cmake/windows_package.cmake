# The Windows programs: each gets the manifest that makes its code page UTF-8,
# and mapedit-windows-x64.zip holds them, the sample and the README for
# Windows users (`cmake --build <dir> --target windows-zip` in a Windows build).
# A new program goes into this list.
set(MAPEDIT_WINDOWS_PROGRAMS mapedit mapedit-headless mapedit-render mapedit-tmx)
# The tile workshop.
list(APPEND MAPEDIT_WINDOWS_PROGRAMS mapedit-tiles)

enable_language(RC)
foreach(program IN LISTS MAPEDIT_WINDOWS_PROGRAMS)
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/src/platform/win/programs.rc)
endforeach()

set(package_root ${PROJECT_BINARY_DIR}/package)
set(package_dir ${package_root}/mapedit)
set(package_zip ${PROJECT_BINARY_DIR}/mapedit-windows-x64.zip)
set(copy_programs "")
foreach(program IN LISTS MAPEDIT_WINDOWS_PROGRAMS)
  list(APPEND copy_programs COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${package_dir}/
                            COMMAND ${CMAKE_STRIP} ${package_dir}/$<TARGET_FILE_NAME:${program}>)
endforeach()

add_custom_target(windows-zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${package_root} ${package_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${package_dir}
  ${copy_programs}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/sample ${package_dir}/sample
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/windows/README.txt ${package_dir}/
  COMMAND ${CMAKE_COMMAND} -E chdir ${package_root}
          ${CMAKE_COMMAND} -E tar cf ${package_zip} --format=zip mapedit
  DEPENDS ${MAPEDIT_WINDOWS_PROGRAMS}
  COMMENT "Packing ${package_zip}"
  VERBATIM)
