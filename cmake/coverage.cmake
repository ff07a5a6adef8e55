# The coverage build (the coverage preset): every source compiled with
# gcc's --coverage, the programs on the C library and linked dynamically,
# since the counts are written by libgcov. Before CTest runs the tests the
# counts of an earlier run are removed; after them gcovr prints the line
# and branch summary of the run time, the programs and real6, and fails the
# run below the targets (cmake/coverage_report.cmake). The coverage test
# preset sends libgcov's own complaints to a file (GCOV_ERROR_FILE), so
# that a run under a file-size limit, whose counts cannot be written,
# still shows only its own messages.
option(COVERAGE "Build for gcov's line and branch counts (gcc; C-library programs only)" OFF)
set(COVERAGE_LINE_TARGET 95 CACHE STRING "The fewest lines in percent that the coverage run must reach")
# The branches as cmake/coverage_report.cmake counts them (the Real6
# operations in every unit but pairvalue's routine); docs/testing.md lists
# what is left and why.
set(COVERAGE_BRANCH_TARGET 90 CACHE STRING "The fewest branches in percent that the coverage run must reach")
if(NOT COVERAGE)
    return()
endif()
if(FREESTANDING_PROGRAMS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "COVERAGE needs gcc and FREESTANDING_PROGRAMS=OFF: the counts are written by libgcov")
endif()
find_program(GCOVR gcovr REQUIRED)
# -O1: little enough optimisation that each line keeps its count, and
# enough that what is inline is inlined, as in the other builds (the
# library's check for names outside its namespace expects no stray copies
# of the standard library's inline functions).
set(COVERAGE_OPTIMISATION -O1 CACHE STRING "The optimisation level of the coverage build")
add_compile_options(--coverage ${COVERAGE_OPTIMISATION})
add_link_options(--coverage)
# A run of the programs ends with the exit system call, which skips the C
# library's exit; the run time writes the counts itself just before it
# (runtime/platform/linux/c_library/platform_calls_glibc.cpp).
add_compile_definitions(CONSOLE_RUNTIME_COVERAGE)
# The steps before and after a CTest run, which tests/CMakeLists.txt adds
# to the build's CTestCustom.cmake.
set(coverage_ctest_steps ${CMAKE_BINARY_DIR}/coverage_steps.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/coverage_steps.cmake.in ${coverage_ctest_steps} @ONLY)
