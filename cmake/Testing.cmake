# Helpers for unit tests (GoogleTest), JVM tests, fuzz targets and benchmarks.

set(HANDSET_TEST_BIN_DIR "${CMAKE_BINARY_DIR}/tests")

if(HANDSET_TESTS OR HANDSET_FUZZ)
  enable_testing()
endif()
if(HANDSET_FUZZ)
  add_custom_target(fuzz_targets)
endif()
if(HANDSET_TESTS)
  find_package(GTest REQUIRED)
endif()
if(HANDSET_TESTS OR HANDSET_FUZZ)
  find_package(Java 17 REQUIRED COMPONENTS Runtime Development)
endif()

if(HANDSET_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Every unit test compiles against one precompiled header, built once by
# handset_test_pch with the same flags as the tests: GoogleTest, OpenCV's core
# and imgproc and the standard headers most tests use. Parsing these under the
# sanitizers was most of the cost of a test unit. Only C++ headers go in: the
# OpenCV C API stays out, since libsegbokeh declares its own cvResize/cvSmooth.
set(HANDSET_TEST_PCH_HEADERS
  <gtest/gtest.h> <opencv2/core.hpp> <opencv2/imgproc.hpp>
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <random> <string> <thread> <utility> <vector>)
# Test code itself is compiled without optimisation in sanitized builds: the
# optimiser spent two thirds of a test unit's compile time on gtest's
# expanded assertions, while the code under test (libraries, fixtures'
# writers) keeps the -O1 the sanitizers need to run fast. In a tree that also
# builds the fuzz targets, test code carries no coverage feedback: no fuzzer
# steers by it.
function(handset_test_code_options target)
  if(HANDSET_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
  endif()
  if(HANDSET_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

if(HANDSET_TESTS)
  set(pch_main "${CMAKE_BINARY_DIR}/handset_test_pch.cc")
  file(CONFIGURE OUTPUT "${pch_main}" CONTENT "int main() { return 0; }\n")
  add_executable(handset_test_pch "${pch_main}")
  target_link_libraries(handset_test_pch PRIVATE GTest::gtest Threads::Threads dep::opencv_core dep::opencv_imgproc)
  target_precompile_headers(handset_test_pch PRIVATE ${HANDSET_TEST_PCH_HEADERS})
  handset_test_code_options(handset_test_pch)
  set_target_properties(handset_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/pch" UNITY_BUILD OFF)
endif()

# handset_add_gtest(NAME n [UNITY] [SHARDS k] [FILTERS name filter ...] SOURCES a.cc ... LIBS t ...)
# The one way to add a unit test program: GoogleTest's main, the shared
# precompiled header, and one CTest test that runs the whole program, so a
# program's expensive set-up (models, photos, scenes) is shared by its cases.
# Every program passes run whole: a fixture resets the process-wide state it
# touches, so no case depends on the ones before it. SHARDS splits a long
# program into k CTest tests ("n_0" ... ), each running every k-th case in one
# process (GoogleTest's sharding), so no single test runs long and ctest -j
# spreads the cases. FILTERS name filter ... instead makes a CTest test
# "n_name" a GoogleTest filter (positive patterns only, the filters disjoint),
# for cases that share a costly set-up made once per process (a photo's
# merge): its cases then run in one process; "n_rest" runs every case no
# filter takes, or, with SHARDS as well, the k shards do. UNITY compiles the
# program's files together (about half the time), for files whose file-local
# names do not clash. Group a component's test files into one or two
# programs.
function(handset_add_gtest)
  if(NOT HANDSET_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "UNITY" "NAME;SHARDS" "SOURCES;LIBS;FILTERS" ${ARGN})
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "handset_add_gtest(${T_NAME}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_precompile_headers(${T_NAME} REUSE_FROM handset_test_pch)
  handset_test_code_options(${T_NAME})
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ${T_UNITY})
  foreach(source ${T_SOURCES})
    if(source MATCHES "\\.c$")  # the header is C++
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  target_include_directories(${T_NAME} SYSTEM PRIVATE "${OPENCV_INCLUDE_DIR}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${HANDSET_TEST_BIN_DIR}")
  set(env "HANDSET_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(rest "")  # the filter of the cases the shards run
  set(filtered "${T_FILTERS}")
  if(T_FILTERS)
    set(taken "")
    while(T_FILTERS)
      list(POP_FRONT T_FILTERS name filter)
      if(NOT filter OR filter MATCHES "-")
        message(FATAL_ERROR "handset_add_gtest(${T_NAME}): FILTERS ${name} needs a filter of positive patterns")
      endif()
      add_test(NAME ${T_NAME}_${name} COMMAND ${T_NAME} "--gtest_filter=${filter}")
      set_tests_properties(${T_NAME}_${name} PROPERTIES ENVIRONMENT "${env}")
      list(APPEND taken "${filter}")
    endwhile()
    list(JOIN taken ":" taken)
    set(rest "--gtest_filter=*-${taken}")
    if(NOT T_SHARDS)
      add_test(NAME ${T_NAME}_rest COMMAND ${T_NAME} "${rest}")
      set_tests_properties(${T_NAME}_rest PROPERTIES ENVIRONMENT "${env}")
    endif()
  endif()
  if(T_SHARDS)
    math(EXPR last_shard "${T_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      add_test(NAME ${T_NAME}_${shard} COMMAND ${T_NAME} ${rest})
      set_tests_properties(${T_NAME}_${shard} PROPERTIES ENVIRONMENT
                           "${env};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  elseif(NOT filtered)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# handset_add_java_classes(NAME n SOURCES A.java ...)
# Compiles the classes at build time into n.classes in the current binary
# folder (target n), for a JVM test or a JVM a fuzz target makes.
function(handset_add_java_classes)
  cmake_parse_arguments(C "" "NAME" "SOURCES" ${ARGN})
  set(classes "${CMAKE_CURRENT_BINARY_DIR}/${C_NAME}.classes")
  set(javac_werror "")
  if(HANDSET_WERROR)
    set(javac_werror -Werror)
  endif()
  set(stamp "${classes}/.built")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${classes}"
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all ${javac_werror} -d "${classes}" ${C_SOURCES}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${C_SOURCES}
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
    COMMENT "javac ${C_NAME}")
  add_custom_target(${C_NAME} ALL DEPENDS "${stamp}")
endfunction()

# The JVM only prints what its JNI checks find and runs on: any such line fails the test.
set(HANDSET_JNI_WARNINGS "WARNING in native method|WARNING: JNI local refs|Calling other JNI functions in the scope")

# handset_add_java_test(NAME n MAIN pkg.Class SOURCES A.java ... NATIVES target ...
#                       [LIBRARY_DIRS dir ...] [JVM_OPTIONS option ...])
# Compiles the classes at build time and runs MAIN in a real JVM with JNI checks on
# (and JVM_OPTIONS, such as a small heap).
# The sanitized natives run inside the JVM with the ASan runtime preloaded.
# LIBRARY_DIRS are searched for native libraries before the deliverables' folder
# (a test build of a library that links doubles).
function(handset_add_java_test)
  if(NOT HANDSET_TESTS)
    return()
  endif()
  cmake_parse_arguments(J "" "NAME;MAIN" "SOURCES;NATIVES;LIBRARY_DIRS;JVM_OPTIONS" ${ARGN})
  set(classes "${CMAKE_CURRENT_BINARY_DIR}/${J_NAME}.classes")
  handset_add_java_classes(NAME ${J_NAME}
    SOURCES ${J_SOURCES} "${CMAKE_SOURCE_DIR}/common/java/handset/test/Expect.java")
  add_dependencies(${J_NAME} ${J_NATIVES})
  list(APPEND J_LIBRARY_DIRS "${HANDSET_OUTPUT_DIR}/lib")
  list(JOIN J_LIBRARY_DIRS ":" library_path)
  add_test(NAME ${J_NAME}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -ea ${J_JVM_OPTIONS}
            "-Djava.library.path=${library_path}" -cp "${classes}" ${J_MAIN})
  set(env "HANDSET_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  if(HANDSET_SANITIZE)
    # The JVM uses SIGSEGV itself and never frees its heap at exit.
    list(APPEND env "LD_PRELOAD=${HANDSET_ASAN_RUNTIME}"
                    "ASAN_OPTIONS=handle_segv=0:detect_leaks=0:allow_user_segv_handler=1:abort_on_error=1")
  endif()
  set_tests_properties(${J_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300 FAIL_REGULAR_EXPRESSION
                       "${HANDSET_JNI_WARNINGS}")
endfunction()

# The replay driver's main, compiled once for every replay program.
if(HANDSET_TESTS AND NOT HANDSET_FUZZ)
  add_library(handset_fuzz_replay STATIC "${CMAKE_SOURCE_DIR}/common/fuzz/replay_main.cc")
endif()

# handset_add_fuzz(NAME n SOURCES f.cc LIBS t ... CORPUS dir [ENVIRONMENT VAR=value ...]
#                  [QUARANTINE_MB m] [JAVA_SOURCES A.java ... NATIVES target ...])
# With HANDSET_FUZZ (clang) this is a libFuzzer target, run under CTest (label
# "fuzz") from a fixed seed for a fixed number of cases, so every run tries the
# same cases in the same order; a time limit stops a target that has become
# slow. With HANDSET_TESTS as well, the same program replays the committed
# corpus as a plain test. Without HANDSET_FUZZ (gcc) a replay driver does that.
# QUARANTINE_MB holds freed memory back from reuse for m MiB of later frees
# instead of AddressSanitizer's 256: for a target whose every case frees far
# less than m MiB, a use after free within a case is still caught, and the
# allocator stops handing out fresh pages (a page fault and a fill each) for
# every case.
# JAVA_SOURCES makes a target that drives JNI natives through one JVM of its
# own (common/jvmhost): the classes are compiled at build time and their
# folder and the deliverables' folder reach the program as
# HANDSET_JVM_CLASS_PATH and HANDSET_JVM_LIBRARY_PATH; NATIVES are built
# first. The JVM uses SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGUSR2 itself and
# never frees its heap: neither libFuzzer nor AddressSanitizer takes those
# signals, leaks are not looked for, and a JNI check's warning fails the test.
set(HANDSET_FUZZ_RUNS 20000 CACHE STRING "Cases each fuzz target runs under ctest")
set(HANDSET_FUZZ_SECONDS 10 CACHE STRING "Seconds after which a fuzz target under ctest stops")
set(HANDSET_FUZZ_JVM_FLAGS -handle_segv=0 -handle_bus=0 -handle_fpe=0 -handle_ill=0 -handle_usr1=0 -handle_usr2=0
    -handle_xfsz=0 -detect_leaks=0)
function(handset_add_fuzz)
  cmake_parse_arguments(F "" "NAME;CORPUS;QUARANTINE_MB" "SOURCES;LIBS;ENVIRONMENT;JAVA_SOURCES;NATIVES" ${ARGN})
  if(NOT (HANDSET_FUZZ OR HANDSET_TESTS))
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  set(fuzz_flags "")
  set(asan_appends "")
  if(F_QUARANTINE_MB)
    list(APPEND asan_appends "quarantine_size_mb=${F_QUARANTINE_MB}")
  endif()
  if(F_JAVA_SOURCES)
    handset_add_java_classes(NAME ${F_NAME}_classes SOURCES ${F_JAVA_SOURCES})
    add_dependencies(${F_NAME} ${F_NAME}_classes ${F_NATIVES})
    target_link_libraries(${F_NAME} PRIVATE handset_jvmhost)
    target_compile_definitions(${F_NAME} PRIVATE
      HANDSET_JVM_CLASS_PATH="${CMAKE_CURRENT_BINARY_DIR}/${F_NAME}_classes.classes"
      HANDSET_JVM_LIBRARY_PATH="${HANDSET_OUTPUT_DIR}/lib")
    set(fuzz_flags ${HANDSET_FUZZ_JVM_FLAGS})
    list(APPEND asan_appends handle_segv=0 allow_user_segv_handler=1 detect_leaks=0)
  endif()
  if(HANDSET_FUZZ)
    target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
    # libFuzzer's link puts the C++ library ahead of a shared ASan runtime,
    # which then refuses to start: the fuzz programs take it statically.
    get_target_property(options ${F_NAME} LINK_OPTIONS)
    list(REMOVE_ITEM options ${HANDSET_SANITIZER_LINK_FLAGS})
    set_property(TARGET ${F_NAME} PROPERTY LINK_OPTIONS "${options}")
    add_dependencies(fuzz_targets ${F_NAME})
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    set(work "${CMAKE_BINARY_DIR}/fuzz/${F_NAME}.corpus")
    file(MAKE_DIRECTORY "${work}")
    # The run ends with the target's CPU seconds (user, system): its rate is
    # judged on them, as the wall time depends on what else the machine runs.
    add_test(NAME ${F_NAME}
      COMMAND sh -c "\"$@\"; status=$?; echo fuzz_cpu_seconds:; times; exit $status"
              fuzz $<TARGET_FILE:${F_NAME}> -seed=1 -runs=${HANDSET_FUZZ_RUNS}
              -max_total_time=${HANDSET_FUZZ_SECONDS} -rss_limit_mb=2048 -print_final_stats=1 ${fuzz_flags}
              "${work}" "${F_CORPUS}")
    set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz)
    set(tests ${F_NAME})
    if(HANDSET_TESTS)
      # A run of the committed corpus alone, as the replay driver would.
      add_test(NAME ${F_NAME}_replay COMMAND ${F_NAME} -runs=0 ${fuzz_flags} "${F_CORPUS}")
      list(APPEND tests ${F_NAME}_replay)
    endif()
  else()
    target_link_libraries(${F_NAME} PRIVATE handset_fuzz_replay)
    set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${HANDSET_TEST_BIN_DIR}")
    add_test(NAME ${F_NAME}_replay COMMAND ${F_NAME} "${F_CORPUS}")
    set(tests ${F_NAME}_replay)
  endif()
  if(F_ENVIRONMENT)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${F_ENVIRONMENT}")
  endif()
  if(asan_appends AND HANDSET_SANITIZE)
    # Appended, so the options the caller set (tools/test.sh) still hold.
    list(JOIN asan_appends ":" appended)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::${appended}")
  endif()
  if(F_JAVA_SOURCES)
    set_tests_properties(${tests} PROPERTIES FAIL_REGULAR_EXPRESSION "${HANDSET_JNI_WARNINGS}")
  endif()
endfunction()

# handset_add_jvm_sweep(NAME n SOURCES a.cc ... LIBS t ... JAVA_SOURCES A.java ...
#                       NATIVES target ... [SHARDS k])
# An allocation sweep over a JNI library's natives (failalloc/sweep.h) in a
# test program that makes one JVM of its own (common/jvmhost) and calls the
# natives the library registers (jvmhost/natives.h). The classes and paths
# reach the program as for a fuzz target's JVM (HANDSET_JVM_CLASS_PATH,
# HANDSET_JVM_LIBRARY_PATH). The JVM uses SIGSEGV itself and keeps blocks
# LeakSanitizer cannot see it holds: leaks are looked for with the JDK's own
# blocks suppressed (common/jvmhost/jvm.supp), and a JNI check's warning
# fails the test.
function(handset_add_jvm_sweep)
  if(NOT HANDSET_TESTS)
    return()
  endif()
  cmake_parse_arguments(S "" "NAME;SHARDS" "SOURCES;LIBS;JAVA_SOURCES;NATIVES" ${ARGN})
  set(shards "")
  if(S_SHARDS)
    set(shards SHARDS ${S_SHARDS})
  endif()
  handset_add_gtest(NAME ${S_NAME} ${shards} SOURCES ${S_SOURCES} LIBS failalloc_sweep handset_jvmhost ${S_LIBS})
  handset_add_java_classes(NAME ${S_NAME}_classes SOURCES ${S_JAVA_SOURCES})
  add_dependencies(${S_NAME} ${S_NAME}_classes ${S_NATIVES})
  target_compile_definitions(${S_NAME} PRIVATE
    HANDSET_JVM_CLASS_PATH="${CMAKE_CURRENT_BINARY_DIR}/${S_NAME}_classes.classes"
    HANDSET_JVM_LIBRARY_PATH="${HANDSET_OUTPUT_DIR}/lib")
  set(tests ${S_NAME})
  if(S_SHARDS)
    set(tests "")
    math(EXPR last_shard "${S_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      list(APPEND tests ${S_NAME}_${shard})
    endforeach()
  endif()
  set_tests_properties(${tests} PROPERTIES FAIL_REGULAR_EXPRESSION "${HANDSET_JNI_WARNINGS}")
  if(HANDSET_SANITIZE)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::handle_segv=0:allow_user_segv_handler=1;LSAN_OPTIONS=set:use_tls=0:suppressions=${CMAKE_SOURCE_DIR}/common/jvmhost/jvm.supp")
  endif()
  # OpenCV's own worker threads only add CPU time to a sweep of many attempts.
  set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT_MODIFICATION "OPENCV_FOR_THREADS_NUM=set:1")
endfunction()

# handset_fuzz_tooling(target ...): test tooling that fuzz targets call (an
# encoder for a round trip, a fixture writer) gets no coverage feedback: the
# fuzzer steers by the code under test, and tracing every comparison of the
# tooling would spend most of each case there.
function(handset_fuzz_tooling)
  if(HANDSET_FUZZ)
    foreach(target ${ARGN})
      target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
    endforeach()
  endif()
endfunction()

# handset_add_bench(NAME n SOURCES b.cc LIBS t ...)
function(handset_add_bench)
  if(NOT HANDSET_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()
