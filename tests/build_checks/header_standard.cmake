# Fails unless each installed header of HEADERS (a ;-list, relative to the
# include folder INCLUDE, which holds console_runtime/), compiled on its own
# as C++14 by COMPILER, stops with the run time's own reason as its first
# error: that the headers need C++17. WORK is a folder for the sources.
cmake_minimum_required(VERSION 3.25)
if(NOT COMPILER OR NOT INCLUDE OR NOT HEADERS OR NOT WORK)
    message(FATAL_ERROR "header_standard.cmake needs COMPILER, INCLUDE, HEADERS and WORK")
endif()

set(reason "the console_runtime headers need C\\+\\+17 or later")
set(problems "")
file(MAKE_DIRECTORY "${WORK}")
foreach(header IN LISTS HEADERS)
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source "${WORK}/${stem}.cpp")
    file(WRITE "${source}" "#include <console_runtime/${header}>\n")
    execute_process(COMMAND "${COMPILER}" -std=c++14 -fsyntax-only -I "${INCLUDE}" "${source}"
        RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX MATCH "[^\n]*error:[^\n]*" first_error "${output}")
    if(status EQUAL 0)
        list(APPEND problems "${header} compiles as C++14")
    elseif(NOT first_error MATCHES "${reason}")
        list(APPEND problems "${header} as C++14 stops first with: ${first_error}")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " problem_lines)
    message(FATAL_ERROR "headers that do not say first that they need C++17:\n  ${problem_lines}")
endif()
list(LENGTH HEADERS count)
message(STATUS "all ${count} installed headers, as C++14, stop with: ${first_error}")
