# Compiler flags shared by every target, and where deliverables land.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # ccache caches units built with the tests' precompiled header only with
  # these two sloppinesses.
  set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# The project's own code builds without a warning with gcc 12 and clang 14 at
# every optimisation level (Debian's headers are taken as system headers).
# CI and the landing check make warnings errors to keep it so; a plain build
# leaves them warnings, so another compiler's new warning never stops a user's
# build of correct code.
option(HANDSET_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
if(HANDSET_WERROR)
  add_compile_options(-Werror)
  # Two GCC 12 analyses misfire inside libstdc++ and stay warnings: may-be-
  # uninitialized (std::regex, std::function under the sanitizers) and
  # stringop-overflow (std::vector::insert of a few bytes inlined at -O3).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized -Wno-error=stringop-overflow)
  endif()
endif()

if(HANDSET_SANITIZE)
  set(HANDSET_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${HANDSET_SANITIZER_FLAGS})
  # Programs load the ASan runtime as a shared library, as gcc links it: tests
  # that wrap operator new find the sanitizer's through RTLD_NEXT, and the JVM
  # tests preload that same runtime. Shared libraries take it from the program.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(HANDSET_SANITIZER_LINK_FLAGS $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-shared-libasan>)
    set(asan_runtime libclang_rt.asan-${CMAKE_SYSTEM_PROCESSOR}.so)
  else()
    set(asan_runtime libasan.so)
  endif()
  add_link_options(${HANDSET_SANITIZER_FLAGS} ${HANDSET_SANITIZER_LINK_FLAGS})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${asan_runtime}
                  OUTPUT_VARIABLE HANDSET_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(HANDSET_ASAN_RUNTIME "${HANDSET_ASAN_RUNTIME}" REALPATH)
  get_filename_component(asan_runtime_dir "${HANDSET_ASAN_RUNTIME}" DIRECTORY)
  # Sanitized code at -O0 runs several times slower than at -O1, which keeps
  # the reports exact enough; -O1 is what the sanitizers' authors advise.
  add_compile_options($<$<CONFIG:Debug>:-O1>)
endif()

if(HANDSET_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HANDSET_FUZZ needs clang (CXX=clang++)")
  endif()
  set(HANDSET_FUZZ_FLAGS -fsanitize=fuzzer-no-link)
  add_compile_options(${HANDSET_FUZZ_FLAGS})
endif()

# Each target compiles its files in batches of eight (unity builds): the heavy
# headers every file of a library includes (OpenCV, the standard library) are
# parsed once a batch instead of once a file, which more than halves a cold
# build. File-local names therefore stay unique within a target; a file that
# cannot share a unit says so with SKIP_UNITY_BUILD_INCLUSION. Test programs
# choose for themselves (handset_add_gtest's UNITY).
option(HANDSET_UNITY "Compile each target's files in batches (unity builds)" ON)
set(CMAKE_UNITY_BUILD ${HANDSET_UNITY})

# Shared libraries must resolve every symbol they use at link time (clang's
# sanitizer runtimes are resolved from the program instead, so not there).
if(NOT (HANDSET_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:--no-undefined>)
endif()

set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${HANDSET_OUTPUT_DIR}/lib")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${HANDSET_OUTPUT_DIR}/bin")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/archive")
set(CMAKE_BUILD_RPATH "${HANDSET_OUTPUT_DIR}/lib")
if(HANDSET_SANITIZER_LINK_FLAGS)
  list(APPEND CMAKE_BUILD_RPATH "${asan_runtime_dir}")  # clang's runtimes are off the library path
endif()
set(CMAKE_INSTALL_RPATH "$ORIGIN")
