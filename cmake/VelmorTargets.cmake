# Compiler settings shared by every target of the project, and the few functions that declare
# libraries, test suites, benchmarks and fuzz targets from the files in a folder.

option(VELMOR_PCH "Precompile the standard headers of the libraries and, with GoogleTest's, of the test suites" ON)
option(VELMOR_UNITY "Compile each test suite's files in batches of sixteen, one unit per batch" ON)

# The precompiled headers would otherwise keep ccache from storing the objects that use them.
find_program(VELMOR_CCACHE ccache)
if(VELMOR_CCACHE)
  set(_velmor_ccache env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
                     ${VELMOR_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_velmor_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_velmor_ccache})
endif()

add_library(velmor_options INTERFACE)
target_compile_options(velmor_options INTERFACE -Wall -Wextra)
if(VELMOR_WERROR AND NOT VELMOR_SANITIZE)
  target_compile_options(velmor_options INTERFACE -Werror)
endif()
target_include_directories(velmor_options INTERFACE ${PROJECT_SOURCE_DIR})
# Every file is built for threads; SDL's flags say so for the files that see SDL, and the
# precompiled headers below must be read with the macros they were made with.
target_compile_definitions(velmor_options INTERFACE _REENTRANT)
target_link_libraries(velmor_options INTERFACE Threads::Threads)
if(VELMOR_SANITIZE)
  target_compile_options(velmor_options INTERFACE -fsanitize=${VELMOR_SANITIZE} -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=all)
  target_link_options(velmor_options INTERFACE -fsanitize=${VELMOR_SANITIZE})
endif()
if(VELMOR_FUZZ)
  # Every object is instrumented for coverage; only the fuzz programs link libFuzzer's main.
  target_compile_options(velmor_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(velmor_options INTERFACE -fsanitize=address,undefined)
endif()

# Sources of a folder: every .cpp below it, less those under a sub-folder that declares a target
# of its own (listed in EXCLUDE_DIRS) and less those named in EXCLUDE.
function(_velmor_sources out)
  cmake_parse_arguments(A "" "" "EXCLUDE_DIRS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d IN LISTS A_EXCLUDE_DIRS)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${d}/")
  endforeach()
  foreach(f IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# The standard headers most of the program's files include. Parsing them is most of the work of
# compiling a typical file of the program, so every library reads them precompiled, from one
# header made once for the tree.
set(VELMOR_PCH_HEADERS
  <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstring> <deque> <functional> <list>
  <map> <memory> <mutex> <optional> <set> <span> <string> <string_view> <unordered_map> <utility>
  <vector>)
if(VELMOR_PCH)
  add_library(velmor_std_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/std_pch.cpp)
  target_link_libraries(velmor_std_pch PRIVATE velmor_options)
  target_precompile_headers(velmor_std_pch PRIVATE ${VELMOR_PCH_HEADERS})
endif()

# Settings of a library or program of the product (and of the tools and benchmarks): line tables
# only for debug info (backtraces, profiles and sanitizer reports name every file and line; a
# third less compile time than full debug info, which a Debug build still gives), and the
# precompiled standard headers.
function(velmor_library_settings target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-g1>")
  if(VELMOR_PCH)
    target_precompile_headers(${target} REUSE_FROM velmor_std_pch)
    velmor_pch_warnings(${target})
  endif()
endfunction()

# GCC 12 drops the "#pragma GCC diagnostic" of headers read from a precompiled header, so the
# false positives the standard library silences in its own string code come back (for
# `std::string(n, c) + "x"`, wherever it is inlined). With precompiled headers these three
# warnings are off; a build without them (-DVELMOR_PCH=OFF) still reports them as errors.
function(velmor_pch_warnings target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow
                                             -Wno-stringop-overread)
  endif()
endfunction()

# velmor_library(<name> [DEPS targets...] [EXCLUDE_DIRS dirs...] [EXCLUDE files...])
# A static library of every .cpp below the current folder. Headers are included from the
# repository root ("platform/core/clock.h"). A folder without sources yet gives an interface
# library, so that dependants link the same way before and after its first file lands.
# TEST_SUPPORT: a library of the tests, built with the test programs' settings.
function(velmor_library name)
  cmake_parse_arguments(A "TEST_SUPPORT" "" "DEPS;EXCLUDE_DIRS;EXCLUDE" ${ARGN})
  _velmor_sources(srcs EXCLUDE_DIRS ${A_EXCLUDE_DIRS} EXCLUDE ${A_EXCLUDE})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC velmor_options ${A_DEPS})
    if(A_TEST_SUPPORT)
      velmor_test_settings(${name})
    else()
      velmor_library_settings(${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE velmor_options ${A_DEPS})
  endif()
endfunction()

# The headers nearly every test includes: GoogleTest's, the standard ones and the program's
# heaviest (the game state, the world, the device, the settings, the message table, the
# handlers and the window manager); compiling them once saves seconds in each batch of files.
set(VELMOR_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  ${VELMOR_PCH_HEADERS}
  "${PROJECT_SOURCE_DIR}/state/game_data.h" "${PROJECT_SOURCE_DIR}/world/world_mgr.h"
  "${PROJECT_SOURCE_DIR}/app/render/render_device.h" "${PROJECT_SOURCE_DIR}/app/settings/settings.h"
  "${PROJECT_SOURCE_DIR}/tables/text/system_message.h" "${PROJECT_SOURCE_DIR}/state/net_work.h"
  "${PROJECT_SOURCE_DIR}/ui/framework/window/window_manager.h")

# Settings of the test programs and their support library: light optimisation (the tests'
# own code runs little; the program's libraries they test keep the release settings), line
# tables only for debug info (enough for backtraces and sanitizer reports, a third less compile
# time than full debug info), and the precompiled headers above.
# With GCC the suites reuse the support library's precompiled header (their flags are the same,
# and a macro one of them defines on top is used by none of those headers).
function(velmor_test_settings target)
  cmake_parse_arguments(A "" "PCH_FROM" "" ${ARGN})
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
  if(VELMOR_PCH)
    if(A_PCH_FROM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_precompile_headers(${target} REUSE_FROM ${A_PCH_FROM})
    else()
      target_precompile_headers(${target} PRIVATE ${VELMOR_TEST_PCH_HEADERS})
      # This header holds the project's own headers, and the compiled header records their
      # absolute paths: a copy that ccache made in another checkout of the same sources would
      # name that checkout's files (their include guards then fail to match ours). So the
      # target that makes it compiles without ccache; the suites that use it stay cached, keyed
      # on the compiled header itself.
      set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "")
    endif()
    velmor_pch_warnings(${target})
  endif()
endfunction()

# velmor_test_suite(<name> [DEPS targets...] [EXCLUDE_DIRS dirs...] [TIMEOUT seconds]
#                   [PROCESSORS count] [COST weight])
# One GoogleTest executable of every .cpp below the current folder (but the excluded folders,
# which hold suites of their own), registered with CTest; TIMEOUT replaces the run's default
# limit per test for this suite's tests, PROCESSORS the processors each of them keeps busy (CTest
# runs no more tests side by side than `-j` processors carry), COST how early CTest starts them
# when it has no times of earlier runs (higher first).
# Tests run in the build folder's tests/<name> scratch folder.
function(velmor_test_suite name)
  cmake_parse_arguments(A "" "TIMEOUT;PROCESSORS;COST" "DEPS;EXCLUDE_DIRS" ${ARGN})
  _velmor_sources(srcs EXCLUDE_DIRS ${A_EXCLUDE_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE velmor_options ${A_DEPS} velmor_test_support
                                        GTest::gmock GTest::gtest_main)
  velmor_test_settings(${name} PCH_FROM velmor_test_support)
  # A suite's files share most of their headers and fixtures: compiled sixteen to a unit, each
  # header is read and each fixture's templates made once per batch instead of once per file.
  # File-local names must therefore differ between the files of one suite.
  # (GCC takes a file of a batch for a header, and a test's fixture in the file's anonymous
  # namespace for a header's type that other units could not share.)
  if(VELMOR_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  set(work ${CMAKE_BINARY_DIR}/test-work/${name})
  file(MAKE_DIRECTORY ${work})
  set(properties ENVIRONMENT "VELMOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(A_TIMEOUT)
    list(APPEND properties TIMEOUT ${A_TIMEOUT})
  endif()
  if(A_PROCESSORS)
    list(APPEND properties PROCESSORS ${A_PROCESSORS})
  endif()
  # CTest starts the costliest tests first; without a record of past runs (a fresh build) it
  # knows only this.
  if(A_COST)
    list(APPEND properties COST ${A_COST})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${work} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ${properties})
endfunction()

# velmor_benchmark(<name> SOURCES files... [DEPS targets...])
function(velmor_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_options ${A_DEPS} benchmark::benchmark)
  velmor_library_settings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# velmor_fuzz_target(<name> SOURCES files... [DEPS targets...])
function(velmor_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_options ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

include(GoogleTest)
