# The machinery behind the engine's module list (MAPENGINE_MODULES, set in
# CMakeLists.txt): each entry "name:real" or "name:pending".

# Every engine object library keeps its symbols to the library.
set(MAPENGINE_HIDDEN CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

# Splits MAPENGINE_MODULES into MAPENGINE_REAL_MODULES and
# MAPENGINE_PENDING_MODULES (in the caller's scope), then makes each module's
# targets: a real module's folder is added (it builds mapengine_<name>); a
# pending one's folder is added when it has one (parts built ahead of the
# interface, never shipped), and it gets mapengine_pending_<name> from
# pending/<name>.cc and, with HANDSET_TESTS, mapengine_double_<name> from
# testing/src/<name>.cc, which links MAPENGINE_DOUBLE_LIBS.
macro(mapengine_add_modules)
  set(MAPENGINE_REAL_MODULES)
  set(MAPENGINE_PENDING_MODULES)
  foreach(entry IN LISTS MAPENGINE_MODULES)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 state)
    if(state STREQUAL "real")
      list(APPEND MAPENGINE_REAL_MODULES ${name})
    elseif(state STREQUAL "pending")
      list(APPEND MAPENGINE_PENDING_MODULES ${name})
    else()
      message(FATAL_ERROR "engine module ${name}: state '${state}' is neither real nor pending")
    endif()
  endforeach()
  foreach(name IN LISTS MAPENGINE_PENDING_MODULES)
    # A module on its way may carry parts built and tested ahead of its
    # interface; they stay out of the shipped library until it turns real.
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${name}/CMakeLists.txt")
      add_subdirectory(${name})
    endif()
    add_library(mapengine_pending_${name} OBJECT pending/${name}.cc)
    target_link_libraries(mapengine_pending_${name} PRIVATE mapengine_modules)
    set_target_properties(mapengine_pending_${name} PROPERTIES ${MAPENGINE_HIDDEN})
    if(HANDSET_TESTS)
      add_library(mapengine_double_${name} OBJECT testing/src/${name}.cc)
      target_link_libraries(mapengine_double_${name} PRIVATE ${MAPENGINE_DOUBLE_LIBS})
    endif()
  endforeach()
  foreach(name IN LISTS MAPENGINE_REAL_MODULES)
    add_subdirectory(${name})
  endforeach()
endmacro()

# mapengine_link_modules(target SHIPPED|TEST_DOUBLES)
# Links every engine module into target: the real ones, and for the pending
# ones the shipped stand-ins or the recording doubles, with the seams of that
# kind (MAPENGINE_SHIPPED_SEAMS or MAPENGINE_TEST_SEAMS). Nothing fills a gap:
# a real module left out fails the link.
function(mapengine_link_modules target kind)
  if(NOT TARGET ${target})
    return()  # a test or fuzz target this configuration does not build
  endif()
  if(kind STREQUAL "SHIPPED")
    set(prefix mapengine_pending_)
    set(objects ${MAPENGINE_SHIPPED_SEAMS})
  elseif(kind STREQUAL "TEST_DOUBLES")
    set(prefix mapengine_double_)
    set(objects ${MAPENGINE_TEST_SEAMS})
  else()
    message(FATAL_ERROR "mapengine_link_modules(${target} ${kind}): SHIPPED or TEST_DOUBLES")
  endif()
  foreach(name IN LISTS MAPENGINE_REAL_MODULES)
    list(APPEND objects mapengine_${name})
  endforeach()
  foreach(name IN LISTS MAPENGINE_PENDING_MODULES)
    list(APPEND objects ${prefix}${name})
  endforeach()
  target_link_libraries(${target} PRIVATE ${objects})
endfunction()

# Writes the version script (one node, the real modules' <name>/exports.txt
# names global, all else local) and the plain name list the export test reads.
function(mapengine_write_exports version_script names_file)
  set(exports)
  foreach(name IN LISTS MAPENGINE_REAL_MODULES)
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
