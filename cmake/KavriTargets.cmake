# Shared compile settings and target helpers for every library of the project.

if(KAVRI_SANITIZE AND KAVRI_TSAN)
  message(FATAL_ERROR "KAVRI_SANITIZE and KAVRI_TSAN cannot be combined")
endif()
if(KAVRI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The runtime as a shared library, as g++ links it, so that the sanitized plug-in modules
    # can be loaded into the hosts built without it (with the runtime preloaded).
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
      OUTPUT_VARIABLE kavri_clang_runtime_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libasan -Wl,-rpath,${kavri_clang_runtime_dir})
  endif()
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

# The ThreadSanitizer build (scripts/test --tsan) runs only the programs in which threads meet;
# the others are built there only to prove that the second compiler takes them, so without
# optimisation or debug information.
function(kavri_compile_only target)
  if(KAVRI_TSAN)
    target_compile_options(${target} PRIVATE -O0 -g0)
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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/KavriTestSuites.cmake)

# The suites of a test program as ctest tests; THREADS marks a program whose tests let threads
# meet, the only ones the ThreadSanitizer build runs (label "threads").
function(kavri_register_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADS" "" "")
  if(arg_THREADS)
    kavri_test_suites(${target} LABELS threads)
  elseif(KAVRI_TSAN)
    kavri_compile_only(${target})
  else()
    kavri_test_suites(${target})
  endif()
endfunction()

# One GoogleTest program `name`_tests from every .cpp below tests/, or only from the files listed
# after ONLY, or from all but those after EXCEPT; the other arguments are the libraries it links.
# THREADS as for kavri_register_tests.
function(kavri_tests name)
  if(NOT KAVRI_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "THREADS" "" "ONLY;EXCEPT")
  if(arg_ONLY)
    list(TRANSFORM arg_ONLY PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE sources)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    list(TRANSFORM arg_EXCEPT PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE excluded)
    list(REMOVE_ITEM sources ${excluded})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${arg_UNPARSED_ARGUMENTS} GTest::gtest GTest::gtest_main GTest::gmock)
  kavri_warnings(${name}_tests)
  if(arg_THREADS)
    kavri_register_tests(${name}_tests THREADS)
  else()
    kavri_register_tests(${name}_tests)
  endif()
endfunction()
