# velmora_icon_set(TARGET FOLDER TONE...) renders every FOLDER/*.svg in each "name=#rrggbb" tone
# into the application's icon folder, by the recipe of render_icon.cmake, as the target TARGET.
function(velmora_icon_set target folder)
  set(outputs)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.svg)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WLE)
    foreach(tone ${ARGN})
      string(REPLACE "=" ";" pair ${tone})
      list(GET pair 0 tone_name)
      list(GET pair 1 color)
      set(out ${VELMORA_RESOURCE_DIR}/icons/${name}-${tone_name}.png)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_RESOURCE_DIR}/icons
        COMMAND ${CMAKE_COMMAND} -DSVG=${source} -DOUT=${out}
                "-DCOLOR=${color}" "-DBG=#282529" -DSIZE=64 "-DRSVG=${VELMORA_RSVG}"
                -P ${PROJECT_SOURCE_DIR}/app/resources/render_icon.cmake
        DEPENDS ${source} ${PROJECT_SOURCE_DIR}/app/resources/render_icon.cmake VERBATIM)
      list(APPEND outputs ${out})
    endforeach()
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
