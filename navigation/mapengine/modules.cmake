# The machinery behind the engine's module list (MAPENGINE_MODULES, set in
# CMakeLists.txt): one module name an entry, each a folder that builds the
# object library mapengine_<name> and lists its exported MEK_ names in
# <name>/exports.txt.

# Every engine object library keeps its symbols to the library.
set(MAPENGINE_HIDDEN CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# Adds each module's folder.
macro(mapengine_add_modules)
  foreach(name IN LISTS MAPENGINE_MODULES)
    add_subdirectory(${name})
  endforeach()
endmacro()

# mapengine_link_modules(target SHIPPED|TEST_SEAMS)
# Links every engine module into target with the seams of that kind: the
# shipped library drops the core's module call trace
# (MAPENGINE_SHIPPED_SEAMS), tests record it (MAPENGINE_TEST_SEAMS). Nothing
# fills a gap: a module left out fails the link.
function(mapengine_link_modules target kind)
  if(NOT TARGET ${target})
    return()  # a test or fuzz target this configuration does not build
  endif()
  if(kind STREQUAL "SHIPPED")
    set(objects ${MAPENGINE_SHIPPED_SEAMS})
  elseif(kind STREQUAL "TEST_SEAMS")
    set(objects ${MAPENGINE_TEST_SEAMS})
  else()
    message(FATAL_ERROR "mapengine_link_modules(${target} ${kind}): SHIPPED or TEST_SEAMS")
  endif()
  foreach(name IN LISTS MAPENGINE_MODULES)
    list(APPEND objects mapengine_${name})
  endforeach()
  target_link_libraries(${target} PRIVATE ${objects})
endfunction()

# Writes the version script (one node, the modules' <name>/exports.txt names
# global, all else local) and the plain name list the export test reads.
function(mapengine_write_exports version_script names_file)
  set(exports)
  foreach(name IN LISTS MAPENGINE_MODULES)
    set(list_file "${CMAKE_CURRENT_SOURCE_DIR}/${name}/exports.txt")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
    file(STRINGS "${list_file}" names REGEX "^MEK_")
    list(APPEND exports ${names})
  endforeach()
  list(JOIN exports ";\n    " script_names)
  file(CONFIGURE OUTPUT "${version_script}"
       CONTENT "MAPENGINE_1.0 {\n  global:\n    ${script_names};\n  local:\n    *;\n};\n")
  list(JOIN exports "\n" plain_names)
  file(CONFIGURE OUTPUT "${names_file}" CONTENT "${plain_names}\n")
endfunction()
