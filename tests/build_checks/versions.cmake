# Fails unless every program and package of the build states the project
# version VERSION, the one set in the top CMakeLists.txt: `real6 --version`
# (REAL6) and `console-runtime-locate --version` (LOCATE) print their name
# and it, and, where the Python module is built (PYTHON_PATH, the folder of
# the package; empty otherwise), real6.__version__ is it, under the Python
# that the package names as the one it is built for (real6/_build.py).
cmake_minimum_required(VERSION 3.25)
if(NOT VERSION OR NOT REAL6 OR NOT LOCATE)
    message(FATAL_ERROR "versions.cmake needs VERSION, REAL6 and LOCATE")
endif()

set(problems "")
# expect_output(WHAT EXPECTED COMMAND...): COMMAND ends with status 0 and
# writes EXPECTED and a line end, nothing else.
function(expect_output what expected)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0 OR NOT output STREQUAL "${expected}\n")
        list(APPEND problems "${what}: status ${status}, output '${output}' ${errors}(expected '${expected}')")
        set(problems "${problems}" PARENT_SCOPE)
    endif()
endfunction()

expect_output("real6 --version" "real6 ${VERSION}" ${EMULATOR} "${REAL6}" --version)
expect_output("console-runtime-locate --version" "console-runtime-locate ${VERSION}" "${LOCATE}" --version)
if(PYTHON_PATH)
    file(STRINGS "${PYTHON_PATH}/real6/_build.py" interpreter REGEX "^interpreter = ")
    string(REGEX REPLACE "^interpreter = \"(.*)\"$" "\\1" PYTHON "${interpreter}")
    expect_output("real6.__version__" "${VERSION}"
        ${CMAKE_COMMAND} -E env "PYTHONPATH=${PYTHON_PATH}" "${PYTHON}" -c "import real6\nprint(real6.__version__)")
endif()

if(problems)
    list(JOIN problems "\n  " problem_lines)
    message(FATAL_ERROR "not the project version ${VERSION}:\n  ${problem_lines}")
endif()
message(STATUS "every program and package states the project version ${VERSION}")
