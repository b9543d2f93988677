# Compiler settings shared by every target of the project, and the few functions that declare
# libraries, test suites, benchmarks and fuzz targets from the files in a folder.

find_program(VELMOR_CCACHE ccache)
if(VELMOR_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${VELMOR_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELMOR_CCACHE})
endif()

add_library(velmor_options INTERFACE)
target_compile_options(velmor_options INTERFACE -Wall -Wextra)
if(VELMOR_WERROR AND NOT VELMOR_SANITIZE)
  target_compile_options(velmor_options INTERFACE -Werror)
endif()
target_include_directories(velmor_options INTERFACE ${PROJECT_SOURCE_DIR})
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

# velmor_library(<name> [DEPS targets...] [EXCLUDE_DIRS dirs...] [EXCLUDE files...])
# A static library of every .cpp below the current folder. Headers are included from the
# repository root ("platform/core/clock.h"). A folder without sources yet gives an interface
# library, so that dependants link the same way before and after its first file lands.
function(velmor_library name)
  cmake_parse_arguments(A "" "" "DEPS;EXCLUDE_DIRS;EXCLUDE" ${ARGN})
  _velmor_sources(srcs EXCLUDE_DIRS ${A_EXCLUDE_DIRS} EXCLUDE ${A_EXCLUDE})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC velmor_options ${A_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE velmor_options ${A_DEPS})
  endif()
endfunction()

# velmor_test_suite(<name> [DEPS targets...])
# One GoogleTest executable of every .cpp below the current folder, registered with CTest.
# Tests run in the build folder's tests/<name> scratch folder.
function(velmor_test_suite name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  _velmor_sources(srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE velmor_options ${A_DEPS} velmor_test_support
                                        GTest::gmock GTest::gtest_main)
  set(work ${CMAKE_BINARY_DIR}/test-work/${name})
  file(MAKE_DIRECTORY ${work})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${work} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "VELMOR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# velmor_benchmark(<name> SOURCES files... [DEPS targets...])
function(velmor_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE velmor_options ${A_DEPS} benchmark::benchmark)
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
