# The two ends of a coverage run, as a CTest pre- and post-test command:
#
#   cmake -DMODE=reset -DBUILD_DIR=... -P coverage_report.cmake
#       removes the counts (.gcda files) of an earlier run
#   cmake -DMODE=report -DBUILD_DIR=... -DSOURCE_DIR=... -DGCOVR=...
#         -DLINE_TARGET=... -DBRANCH_TARGET=... -P coverage_report.cmake
#       prints gcovr's table and summary for runtime/, twothirds/,
#       pairvalue/ and real6/, and fails below either target
if(MODE STREQUAL "reset")
    file(GLOB_RECURSE counts "${BUILD_DIR}/*.gcda")
    if(counts)
        file(REMOVE ${counts})
    endif()
    return()
endif()
# Branches that only exception handling or dead compiler-made code would
# take are left out: the code is built without exceptions.
set(folders runtime twothirds pairvalue real6)
set(filters)
foreach(folder ${folders})
    list(APPEND filters --filter "${SOURCE_DIR}/${folder}/")
endforeach()
# The freestanding layer, its system call header included, runs in no
# coverage build (libgcov stands on the C library), and the Windows layer
# is not compiled on Linux.
set(excludes --exclude "${SOURCE_DIR}/runtime/freestanding_linux.cpp" --exclude "${SOURCE_DIR}/runtime/freestanding_x86_64.cpp"
             --exclude "${SOURCE_DIR}/runtime/freestanding_x86_64.h" --exclude "${SOURCE_DIR}/runtime/freestanding_aarch64.cpp"
             --exclude "${SOURCE_DIR}/runtime/platform_win32.cpp")
execute_process(
    COMMAND "${GCOVR}" --root "${SOURCE_DIR}" --object-directory "${BUILD_DIR}" ${filters} ${excludes}
            --exclude-unreachable-branches --exclude-throw-branches
            --sort-uncovered --print-summary
            --fail-under-line "${LINE_TARGET}" --fail-under-branch "${BRANCH_TARGET}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "coverage below the targets of ${LINE_TARGET}% of lines and ${BRANCH_TARGET}% of branches "
                        "(gcovr status ${status})")
endif()
