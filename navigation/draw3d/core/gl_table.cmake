# Writes the GL entry table from the OpenGL ES 1.1 header: the first 144
# prototypes it declares (the Common profile's own functions, then those of
# both profiles), in its order. Run as
#   cmake -DHEADER=GLES/gl.h -DTABLE=gl_entry_table.h -DRECORDER=gl_recorder_defaults.inc -P gl_table.cmake
# TABLE: the table record and an X-macro over its entries.
# RECORDER: for the tests' recording table, one function per entry that logs
# its call with its arguments (numbers, and pointers as pointers).
set(count 144)
# CMake lists are ';'-separated: the prototypes' semicolons go first.
file(READ "${HEADER}" header_text)
string(REPLACE ";" "" header_text "${header_text}")
string(REGEX MATCHALL "\nGL_API [^\n]*GL_APIENTRY[^\n]*" prototypes "${header_text}")
list(LENGTH prototypes found)
if(found LESS count)
  message(FATAL_ERROR "${HEADER} declares ${found} entry points, fewer than ${count}")
endif()
list(SUBLIST prototypes 0 ${count} prototypes)

set(members "")
set(names "")
set(recorders "")
foreach(line IN LISTS prototypes)
  if(NOT line MATCHES "^\nGL_API (.+[ *])GL_APIENTRY ([A-Za-z0-9_]+) *\\((.*)\\)$")
    message(FATAL_ERROR "cannot read the prototype: ${line}")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" ret)
  set(name "${CMAKE_MATCH_2}")
  set(params "${CMAKE_MATCH_3}")
  string(APPEND members "  ${ret} (GL_APIENTRY *${name})(${params});\n")
  string(APPEND names " \\\n  X(${name})")
  set(args "")
  if(NOT params STREQUAL "void")
    string(REPLACE "," ";" param_list "${params}")
    foreach(param IN LISTS param_list)
      string(STRIP "${param}" param)
      if(NOT param MATCHES "([A-Za-z0-9_]+)$")
        message(FATAL_ERROR "cannot read a parameter of ${name}: ${param}")
      endif()
      set(param_name "${CMAKE_MATCH_1}")
      if(param MATCHES "\\*")
        list(APPEND args "Ptr(${param_name})")
      else()
        list(APPEND args "Num(${param_name})")
      endif()
    endforeach()
  endif()
  list(JOIN args ", " arg_text)
  string(APPEND recorders "static ${ret} GL_APIENTRY Record_${name}(${params}) {\n")
  if(ret STREQUAL "void")
    string(APPEND recorders "  Log(\"${name}\", {${arg_text}});\n}\n")
  else()
    string(APPEND recorders "  using Result = ${ret};\n  return Answer<Result>(\"${name}\", {${arg_text}});\n}\n")
  endif()
endforeach()

file(WRITE "${TABLE}.tmp"
"// Generated from ${HEADER} by gl_table.cmake: do not edit.
#pragma once

#include <GLES/gl.h>

struct GLESEntryTable {
${members}};

#define DRAW3D_GL_ENTRY_COUNT ${count}
#define DRAW3D_FOR_EACH_GL_ENTRY(X)${names}
")
file(WRITE "${RECORDER}.tmp"
"// Generated from ${HEADER} by gl_table.cmake: do not edit. Included by the
// recording table, which defines Log, Answer, Num and Ptr.
${recorders}")
# Unchanged outputs keep their time stamps, so nothing rebuilds needlessly.
file(COPY_FILE "${TABLE}.tmp" "${TABLE}" ONLY_IF_DIFFERENT)
file(COPY_FILE "${RECORDER}.tmp" "${RECORDER}" ONLY_IF_DIFFERENT)
file(REMOVE "${TABLE}.tmp" "${RECORDER}.tmp")
