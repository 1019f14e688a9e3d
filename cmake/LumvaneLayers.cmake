# Build-time checks that keep the layers apart. Each folder's CMakeLists.txt
# declares its libraries and calls one of these on them.
#
# lumvane_keep_pure(LIBRARY): a logic library (shell_core, kit_core,
#   device_core, device_link) includes no widget, GUI, multimedia or window
#   header and nothing outside its own folder by a relative path.
# lumvane_keep_toolkit(LIBRARY): the window toolkit includes no window: no
#   header of screens/, no frm* header, no help window base, nothing outside
#   its own folder by a relative path.
function(lumvane_check_sources library mode)
  get_target_property(sources ${library} SOURCES)
  get_target_property(source_dir ${library} SOURCE_DIR)
  set(files "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    list(APPEND files ${path})
  endforeach()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${library}.${mode})
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} "-DLIBRARY=${library}" "-DMODE=${mode}" "-DSOURCES=${files}" "-DSTAMP=${stamp}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayerSources.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/CheckLayerSources.cmake
    COMMENT "Checking that ${library} keeps to its layer"
    VERBATIM)
  add_custom_target(${library}_${mode} DEPENDS ${stamp})
  add_dependencies(${library} ${library}_${mode})
endfunction()

function(lumvane_keep_pure library)
  lumvane_check_sources(${library} logic)
endfunction()

function(lumvane_keep_toolkit library)
  lumvane_check_sources(${library} toolkit)
endfunction()
