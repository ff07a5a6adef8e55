# The two ends of a coverage run, as a CTest pre- and post-test command:
#
#   cmake -DMODE=reset -DBUILD_DIR=... -P coverage_report.cmake
#       removes the counts (.gcda files) of an earlier run
#   cmake -DMODE=report -DBUILD_DIR=... -DSOURCE_DIR=... -DGCOVR=...
#         -DLINE_TARGET=... -DBRANCH_TARGET=... -P coverage_report.cmake
#       prints gcovr's table and summary for runtime/, twothirds/,
#       pairvalue/ and real6_tool/, and fails below either target
if(MODE STREQUAL "reset")
    file(GLOB_RECURSE counts "${BUILD_DIR}/*.gcda")
    if(counts)
        file(REMOVE ${counts})
    endif()
    return()
endif()
# Branches that only exception handling or dead compiler-made code would
# take are left out: the code is built without exceptions.
# The counts are searched for in the build folder alone: below the source
# folder lie other builds, and a wine prefix whose drive links to / (and so
# to /proc), which gcovr would walk for ever.
set(common --root "${SOURCE_DIR}" --object-directory "${BUILD_DIR}" --exclude-unreachable-branches --exclude-throw-branches
           "${BUILD_DIR}")
set(folders runtime twothirds pairvalue real6_tool)
set(filters)
foreach(folder ${folders})
    list(APPEND filters --filter "${SOURCE_DIR}/${folder}/")
endforeach()
# The freestanding layer, its system call header included, runs in no
# coverage build (libgcov stands on the C library), and the Windows layer
# is not compiled on Linux.
set(freestanding "${SOURCE_DIR}/runtime/platform/linux/freestanding")
set(excludes --exclude "${freestanding}/freestanding_linux.cpp" --exclude "${freestanding}/freestanding_x86_64.cpp"
             --exclude "${freestanding}/freestanding_x86_64.h" --exclude "${freestanding}/freestanding_aarch64.cpp"
             --exclude "${SOURCE_DIR}/runtime/platform/win32/platform_win32.cpp")
# The Real6 operations (real6.h and detail/) are inline, and gcc counts
# their branches once for every call in a unit. They are counted in every
# unit but pairvalue's routine. There some thirty calls on the program's own
# constants each bring in the operation's every branch (zero operands, wide
# gaps, cancellation, underflow, overflow), most of which no input can take
# at that call: the constants 1, 2 and 3 are never zero, a division by 2
# never overflows. What pairvalue does with each call, whether its overflow
# test fails, is still counted at pairvalue's own lines; the operations'
# own branches are counted where they run on operands of every kind (the
# run time, real6's commands and the tests). docs/testing.md gives the
# figures both ways.
set(operations --filter "${SOURCE_DIR}/runtime/include/console_runtime/real6\\.h" --filter "${SOURCE_DIR}/runtime/include/console_runtime/detail/")
set(operations_excluded --exclude "${SOURCE_DIR}/runtime/include/console_runtime/real6\\.h" --exclude "${SOURCE_DIR}/runtime/include/console_runtime/detail/")
set(units_json "${BUILD_DIR}/coverage-units.json")
set(operations_json "${BUILD_DIR}/coverage-operations.json")
execute_process(COMMAND "${GCOVR}" ${common} ${filters} ${excludes} ${operations_excluded} --json "${units_json}"
                RESULT_VARIABLE units_status)
execute_process(COMMAND "${GCOVR}" ${common} ${operations} --exclude-directories ".*/pairvalue_routine\\.dir"
                        --json "${operations_json}" RESULT_VARIABLE operations_status)
if(NOT units_status EQUAL 0 OR NOT operations_status EQUAL 0)
    message(FATAL_ERROR "gcovr could not read the counts (status ${units_status} and ${operations_status})")
endif()
execute_process(
    COMMAND "${GCOVR}" --root "${SOURCE_DIR}" --add-tracefile "${units_json}" --add-tracefile "${operations_json}"
            --sort-uncovered --print-summary
            --fail-under-line "${LINE_TARGET}" --fail-under-branch "${BRANCH_TARGET}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "coverage below the targets of ${LINE_TARGET}% of lines and ${BRANCH_TARGET}% of branches "
                        "(gcovr status ${status})")
endif()
