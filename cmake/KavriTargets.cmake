# Shared compile settings and target helpers for every library of the project.

if(KAVRI_SANITIZE AND KAVRI_TSAN)
  message(FATAL_ERROR "KAVRI_SANITIZE and KAVRI_TSAN cannot be combined")
endif()
if(KAVRI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KAVRI_TSAN)
  # g++ 12 under -fsanitize=thread misreads some std::string moves as freeing non-heap objects.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer $<$<CXX_COMPILER_ID:GNU>:-Wno-free-nonheap-object>)
  add_link_options(-fsanitize=thread)
endif()

# A sanitized position-independent executable has over a million relocations (mostly the
# sanitizer's records of globals) to apply at every start, and the tests start a process per
# test: linked at a fixed address, a test program starts in two thirds of the time.
if(KAVRI_SANITIZE OR KAVRI_TSAN)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Our own code builds warning-free; third-party headers come in through -isystem.
# -Wno-restrict: g++ 12 at -O3 reports false overlaps inside std::string's operator+.
# maybe-uninitialized stays a warning: g++ 12 without sanitizers misreads strings held in a
# std::variant and compared inside a std::function.
function(kavri_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Woverloaded-virtual
    $<$<BOOL:${KAVRI_WERROR}>:-Werror>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-error=maybe-uninitialized>)
endfunction()

# For a build that only proves the code compiles (scripts/test's clang++ pass): the standard
# headers (and GoogleTest or Google Benchmark) parsed once per target instead of once per source
# file, which saves nearly a third of such a build. Off elsewhere, so that the other builds still
# see a missing include.
option(KAVRI_PRECOMPILE_HEADERS "Precompile the standard headers of every target" OFF)
set(kavri_standard_headers
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <limits> <map> <memory> <mutex> <numbers> <optional> <span> <string> <string_view>
  <thread> <utility> <variant> <vector>)

# Adds `headers...` to those `target` precompiles.
function(kavri_precompile target)
  if(KAVRI_PRECOMPILE_HEADERS AND TARGET ${target})
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# A static library whose sources are every .cpp below src/, linked to the libraries named
# after it. Headers sit beside the sources and are included from the repository root
# ("dorvik/src/effects/svf.h").
function(kavri_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    kavri_warnings(${name})
    kavri_precompile(${name} ${kavri_standard_headers})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One GoogleTest program per library from every .cpp below tests/, or only from the files listed
# after ONLY; the other arguments are the libraries it links.
function(kavri_tests name)
  if(NOT KAVRI_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ONLY")
  if(arg_ONLY)
    list(TRANSFORM arg_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main GTest::gmock)
  kavri_warnings(${name}_tests)
  kavri_precompile(${name}_tests ${kavri_standard_headers} <gtest/gtest.h>)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
