# Build rules shared by every module.

# Unity batches: each module compiles its .cpp files QV_UNITY_BATCH at a time as
# one unit, so that the Windows and standard headers are parsed once a batch
# rather than once a file. A file-local name is therefore shared with the other
# files of its batch: a helper that two files need lives in one header, and a
# file-local helper's name is specific to its file. What cannot join a batch
# opts out with qv_no_unity.
set(QV_UNITY ON CACHE BOOL "Compile each module's sources in unity batches")
set(QV_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")

# The designer's record engine calls the load/save question of the designer's
# dialogs, a library CMake may place before it on a link line. In a batch the
# question's unit happens to come along; compiled file by file it does not, so
# every link then takes its libraries as one group.
if(NOT QV_UNITY)
  foreach(rule CREATE_SHARED_MODULE CREATE_SHARED_LIBRARY LINK_EXECUTABLE)
    foreach(lang C CXX)
      string(REPLACE "<LINK_LIBRARIES>" "-Wl,--start-group <LINK_LIBRARIES> -Wl,--end-group"
             CMAKE_${lang}_${rule} "${CMAKE_${lang}_${rule}}")
    endforeach()
  endforeach()
endif()

# qv_no_unity(<target>) keeps a whole target out of unity batches;
# qv_no_unity(<target> <file>...) only those files of it (of the current
# source directory), each then compiled alone. Before or after qv_module.
function(qv_no_unity target)
  if(ARGN)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  else()
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF QV_NO_UNITY ON)
  endif()
endfunction()

# Our own code builds with every warning as an error; the ANSI API throughout.
function(qv_module target)
  # Response tables keep handlers of many signatures in one member-pointer
  # type and cast each back by its dispatch kind.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-cast-function-type)
  # 32-bit __stdcall exports carry plain names (.def files); let the linker
  # match them to the decorated names that callers use.
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup)
  endif()
  target_compile_definitions(${target} PRIVATE _WIN32_WINNT=0x0601 WINVER=0x0601 STRICT NOMINMAX WIN32_LEAN_AND_MEAN)
  get_target_property(alone ${target} QV_NO_UNITY)
  if(QV_UNITY AND NOT alone)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
    # In a batch every file is an included one, where GCC flags a type of the
    # file's own anonymous namespace used by a test's class (a fixture), as it
    # would in a header; the main file of its own unit it accepts.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  # The binaries carry no debug information, which would be mapped at every
  # start (about half the memory of a program at start under Wine); it is kept
  # beside each one in NAME.debug, which debuggers find through the link.
  get_target_property(kind ${target} TYPE)
  if(CMAKE_OBJCOPY AND (kind STREQUAL "EXECUTABLE" OR kind STREQUAL "SHARED_LIBRARY"))
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
      COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
              $<TARGET_FILE:${target}>
      VERBATIM)
  endif()
endfunction()

# qv_folder_library(<target> <folder>): makes <folder> (a folder of the current
# source directory) the include root entry of <target>: "folder/x.h" resolves for
# the target and for whatever links it, and nothing else of the parent folder
# does. A folder that includes a folder it does not link therefore fails to
# build, which is how the layering is checked. The root is a directory of the
# build tree holding one link to the folder.
function(qv_folder_library target folder)
  set(root "${CMAKE_CURRENT_BINARY_DIR}/include-roots/${target}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# The C++ runtime is linked as DLLs shipped beside our binaries: the OWL stand-in
# is a DLL whose C++ objects cross into qvmodel and qvdesk, so all modules must
# share one heap, one runtime and one exception unwinder.
function(qv_copy_runtime_dlls)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(names libstdc++-6.dll libgcc_s_seh-1.dll)
  else()
    set(names libstdc++-6.dll libgcc_s_dw2-1.dll)
  endif()
  foreach(name ${names})
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "C++ runtime ${name} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    file(COPY "${path}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    # Shipped without its debug information, like our own binaries.
    if(CMAKE_OBJCOPY)
      execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}
                      RESULT_VARIABLE stripped)
      if(NOT stripped EQUAL 0)
        message(FATAL_ERROR "could not strip ${name}")
      endif()
    endif()
  endforeach()
  find_file(QV_WINPTHREAD_DLL libwinpthread-1.dll
            PATHS /usr/${QV_TRIPLE}/lib /usr/${QV_TRIPLE}/bin NO_DEFAULT_PATH REQUIRED)
  file(COPY "${QV_WINPTHREAD_DLL}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  if(CMAKE_OBJCOPY)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --strip-debug ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libwinpthread-1.dll
                    RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "could not strip libwinpthread-1.dll")
    endif()
  endif()
endfunction()

# Tests run under Wine through scripts/wine-run, with one prefix per build tree
# (made once) and one persistent wineserver for the whole run, which serves
# the file store daemons. Each test program runs alone in a copy of that
# prefix (a slot) with a wineserver of its own: one server for every program
# of a parallel run was the run's bottleneck, and a program's registry
# values, desktop and temp folder are its own.
function(qv_setup_wine_tests)
  set(QV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine CACHE INTERNAL "")
  set(QV_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run CACHE INTERNAL "")
  set(QV_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots CACHE INTERNAL "")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QV_WINE_RUN} --prefix ${QV_WINE_PREFIX} --own PARENT_SCOPE)
  add_test(NAME wine_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix start ${QV_WINE_PREFIX})
  add_test(NAME wine_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/wine-prefix stop ${QV_WINE_PREFIX})
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
  # The wrapper and the prefixes' tool themselves, on a copy of the prefixes.
  add_test(NAME wine_scripts_tests
    COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/tests/wine_test.sh ${CMAKE_SOURCE_DIR}/scripts ${QV_WINE_PREFIX}
            ${CMAKE_BINARY_DIR}/wine-tests)
  # It copies the prefixes, which runs their set-ups in each copy: minutes
  # on a busy machine, and it starts early.
  set_tests_properties(wine_scripts_tests PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 1200 COST 60)
endfunction()

# GoogleTest from Debian's sources, built with the cross compiler.
function(qv_add_googletest)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The headers that nearly every test program's units include, compiled
  # once for all of them. GCC takes the compiled header only where the
  # options match, and else parses the headers as usual.
  set(source ${CMAKE_BINARY_DIR}/qv_test_pch.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The test programs' precompiled headers are made with this unit's options.\n")
  endif()
  add_library(qv_test_pch OBJECT ${source})
  qv_module(qv_test_pch)
  target_compile_options(qv_test_pch PRIVATE ${QV_TEST_OPTIMIZE})
  target_link_libraries(qv_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(qv_test_pch PRIVATE <windows.h> <gtest/gtest.h> <algorithm> <cstdio> <cstring>
                            <fstream> <functional> <map> <memory> <set> <sstream> <string> <vector>)
endfunction()

# The test programs' own units (not the product's libraries they call, which
# keep the build type's optimization) compile with QV_TEST_OPTIMIZE and the
# compiled headers above: together they took a quarter off the whole build,
# most of whose time is the test programs, for a code that runs once per test.
# The benchmarks keep the build type's optimization throughout.
set(QV_TEST_OPTIMIZE "-Og" CACHE STRING "Optimization of the test programs' own units")

# One test program per module, one CTest entry each:
#   qv_add_test(NAME name SOURCES ... [LIBS ...] [LOCKS ...])
# The run is parallel (ctest -j). Each entry runs alone in a Wine prefix of
# its own (scripts/wine-run --own), so the registry, the desktop (its windows,
# the cursor, the help window) and the temp folder are never shared with a
# program running at the same time. LOCKS names what a program shares outside
# its prefix (a host file or port fixed by name), so that CTest runs the
# programs that name it one at a time.
# A second entry NAME_screenshots runs the same program on an Xvfb display and
# keeps only the tests that draw (their names contain Screenshot).
# SWEEPS names long exhaustive tests (Suite.Test): each runs in a process of
# its own, under the label "sweep", so that ctest -j spreads them; the default
# run includes them (ctest -LE sweep leaves them out). Suite.Test/N runs one
# test in N entries NAME_Suite_Test_sliceK, each over a K-th of its rows: the
# test takes its rows from qvtest::TestSlice (<qvtest/slice.h>).
# EXCLUDE names tests (Suite.* patterns) that the caller runs in entries of
# its own (a server program's APART).
# SHARDS n spreads the rest of a long program over n entries, NAME_shardK
# (GoogleTest's sharding), which run beside each other; with LOCKED (Suite.*
# patterns) the main entry runs only those suites, the ones that need the
# LOCKS, and the shards take no lock; without it there is no main entry.
function(qv_add_test)
  cmake_parse_arguments(T "" "NAME;SHARDS" "SOURCES;LIBS;LOCKS;SWEEPS;LOCKED;EXCLUDE" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  qv_module(${T_NAME})
  if(NOT T_NAME MATCHES "bench$")
    target_compile_options(${T_NAME} PRIVATE ${QV_TEST_OPTIMIZE})
    target_precompile_headers(${T_NAME} REUSE_FROM qv_test_pch)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qvtest qvtest_childstart GTest::gmock GTest::gtest_main)
  set(filter "*Screenshot*")
  foreach(excluded IN LISTS T_EXCLUDE)
    string(APPEND filter ":${excluded}")
  endforeach()
  set(entries ${T_NAME})
  foreach(sweep IN LISTS T_SWEEPS)
    set(slices 1)
    if(sweep MATCHES "^(.+)/([0-9]+)$")
      set(sweep ${CMAKE_MATCH_1})
      set(slices ${CMAKE_MATCH_2})
    endif()
    string(APPEND filter ":${sweep}")
    string(REPLACE "." "_" entry "${T_NAME}_${sweep}")
    if(slices GREATER 1)
      string(REGEX REPLACE "[*_]+$" "" entry "${entry}")
      math(EXPR last "${slices} - 1")
      foreach(k RANGE ${last})
        add_test(NAME ${entry}_slice${k} COMMAND ${T_NAME} --gtest_filter=${sweep})
        set_tests_properties(${entry}_slice${k} PROPERTIES LABELS sweep COST 80
                             ENVIRONMENT "QV_TEST_SLICE=${k}/${slices}")
        list(APPEND entries ${entry}_slice${k})
      endforeach()
    else()
      add_test(NAME ${entry} COMMAND ${T_NAME} --gtest_filter=${sweep})
      # A first run has no timings yet: the sweeps, long entries, start
      # before the short programs.
      set_tests_properties(${entry} PROPERTIES LABELS sweep COST 80)
      list(APPEND entries ${entry})
    endif()
  endforeach()
  if(T_SHARDS)
    string(REPLACE ";" ":" locked "${T_LOCKED}")
    if(locked)
      add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_filter=${locked})
    else()
      list(REMOVE_ITEM entries ${T_NAME})
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(k RANGE ${last})
      if(locked)
        add_test(NAME ${T_NAME}_shard${k} COMMAND ${T_NAME} --gtest_filter=-${filter}:${locked})
      else()
        add_test(NAME ${T_NAME}_shard${k} COMMAND ${T_NAME} --gtest_filter=-${filter})
      endif()
      # A first run has no timings yet: the cost starts the shards, the
      # longest entries, before the short programs.
      set_tests_properties(${T_NAME}_shard${k} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${k}" COST 60)
      list(APPEND entries ${T_NAME}_shard${k})
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME} --gtest_filter=-${filter})
  endif()
  # A test that waits for something that never comes fails instead of
  # holding the whole run.
  set_tests_properties(${entries} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
  # The sweeps only read and write programs: the locks are the main entry's.
  if(T_LOCKS AND TEST ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
  endif()
endfunction()

# NAME_screenshots runs the tests that draw (names containing Screenshot) on a
# private Xvfb display, in a copy of the x11 prefix of its own, so screenshot
# entries run side by side. SHARDS n spreads them over n entries
# NAME_screenshots_shardK.
function(qv_add_screenshot_test name)
  cmake_parse_arguments(X "" "SHARDS" "" ${ARGN})
  set(command ${QV_WINE_RUN} --prefix ${QV_WINE_PREFIX} --x11 ${QV_SCREENSHOT_DIR}
              $<TARGET_FILE:${name}> --gtest_filter=*Screenshot*)
  if(NOT X_SHARDS OR X_SHARDS LESS 2)
    add_test(NAME ${name}_screenshots COMMAND ${command})
    set_tests_properties(${name}_screenshots PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600)
    return()
  endif()
  # Each shard on a display and in a prefix of its own.
  math(EXPR last "${X_SHARDS} - 1")
  foreach(k RANGE ${last})
    add_test(NAME ${name}_screenshots_shard${k} COMMAND ${command})
    set_tests_properties(${name}_screenshots_shard${k} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 600 COST 60
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${X_SHARDS};GTEST_SHARD_INDEX=${k}")
  endforeach()
endfunction()
