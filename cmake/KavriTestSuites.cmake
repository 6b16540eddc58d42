# Registers each GoogleTest suite of a test program as one ctest test ("program:Suite"): a process
# per suite instead of per test, which under the sanitizers saves most of the start-up cost, while
# ctest still runs the suites side by side. The suites are listed when ctest starts (and listed
# again only when the program changed), so a program that was not built, or cannot list its tests,
# shows as a failing test instead of vanishing from the run.
set(kavri_list_suites_script ${CMAKE_CURRENT_LIST_DIR}/KavriListSuites.cmake)
set(kavri_run_suite_script ${CMAKE_CURRENT_LIST_DIR}/run-suite.sh)

# kavri_test_suites(target [LABELS label...])
function(kavri_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LABELS")
  set(loader ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_loader.cmake)
  file(GENERATE OUTPUT ${loader} CONTENT
"set(program \"$<TARGET_FILE:${target}>\")
set(target \"${target}\")
set(list_file \"${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt\")
set(runner \"${kavri_run_suite_script}\")
set(labels \"${arg_LABELS}\")
include(\"${kavri_list_suites_script}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()
