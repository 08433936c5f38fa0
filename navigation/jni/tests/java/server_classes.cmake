# guidejni_server_classes(table out_dir SOURCES_VAR): writes a Java stand-in
# for each line of the table (path under com/quorvel/zemo/navigation/server/,
# constructor signature, optional field names): public final fields and the
# one constructor the bridge calls, so the JVM resolves exactly the signatures
# the table gives. Sets SOURCES_VAR to the written files.
set(GUIDEJNI_SERVER_PACKAGE "com/quorvel/zemo/navigation/server")

# The Java type of one JNI type descriptor.
function(guidejni_java_type descriptor out)
  string(REGEX MATCH "^!+" dims "${descriptor}")
  string(LENGTH "${dims}" rank)
  string(SUBSTRING "${descriptor}" ${rank} -1 base)
  set(primitives Z boolean B byte C char S short I int J long F float D double)
  list(FIND primitives "${base}" at)
  if(at GREATER_EQUAL 0)
    math(EXPR at "${at} + 1")
    list(GET primitives ${at} type)
  else()
    string(REGEX REPLACE "^L(.*)\\|$" "\\1" type "${base}")
    string(REPLACE "/" "." type "${type}")
  endif()
  while(rank GREATER 0)
    string(APPEND type "[]")
    math(EXPR rank "${rank} - 1")
  endwhile()
  set(${out} "${type}" PARENT_SCOPE)
endfunction()

function(guidejni_server_classes table out_dir sources_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
  # A signature's ';' and '[' would upset CMake lists: they are '|' and '!'
  # while parsing.
  file(READ "${table}" content)
  string(REPLACE ";" "|" content "${content}")
  string(REPLACE "[" "!" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(sources)
  foreach(line IN LISTS lines)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REPLACE " " ";" words "${line}")
    list(POP_FRONT words path signature)
    string(REGEX MATCH "^\\((.*)\\)V$" matched "${signature}")
    string(REGEX MATCHALL "!*(L[^|]+\\||[ZBCSIJFD])" descriptors "${CMAKE_MATCH_1}")
    get_filename_component(class "${path}" NAME)
    get_filename_component(sub "${path}" DIRECTORY)
    set(package "${GUIDEJNI_SERVER_PACKAGE}")
    if(sub)
      string(APPEND package "/${sub}")
    endif()
    string(REPLACE "/" "." java_package "${package}")
    set(fields "")
    set(params "")
    set(assigns "")
    set(index 0)
    foreach(descriptor IN LISTS descriptors)
      guidejni_java_type("${descriptor}" type)
      list(LENGTH words named)
      if(index LESS named)
        list(GET words ${index} name)
      else()
        set(name "v${index}")
      endif()
      string(APPEND fields "    public final ${type} ${name};\n")
      if(params)
        string(APPEND params ", ")
      endif()
      string(APPEND params "${type} ${name}")
      string(APPEND assigns "        this.${name} = ${name};\n")
      math(EXPR index "${index} + 1")
    endforeach()
    set(file "${out_dir}/${package}/${class}.java")
    file(CONFIGURE OUTPUT "${file}" @ONLY CONTENT "package ${java_package};

/** Test stand-in of the application's class: the constructor the bridge calls. */
public class ${class} {
${fields}
    public ${class}(${params}) {
${assigns}    }
}
")
    list(APPEND sources "${file}")
  endforeach()
  set(${sources_var} ${sources} PARENT_SCOPE)
endfunction()
