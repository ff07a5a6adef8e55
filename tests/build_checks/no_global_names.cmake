# Fails when the library LIBRARY defines a name outside the run time's
# namespace: a program that links it gets no name of ours in its global
# namespace.
# NM is the toolchain's nm (a cross build's reads the target's objects).
if(NOT NM)
    set(NM nm)
endif()
execute_process(COMMAND ${NM} -C --defined-only --extern-only "${LIBRARY}"
                OUTPUT_VARIABLE defined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${defined}")
set(found "")
set(count 0)
foreach(line IN LISTS lines)
    # "ADDRESS TYPE NAME"; member headers ("file.o:") and blank lines carry none.
    if(NOT line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) (.*)$")
        continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # The undefined-behaviour sanitizer's function-type checks make the
    # compiler emit weak type information for function types such as
    # "void ()" in every object that calls through a pointer: not a name
    # of the library, and absent from a build without the sanitizer.
    if(kind MATCHES "^[VvWw]$" AND name MATCHES "^typeinfo (name )?for ")
        continue()
    endif()
    math(EXPR count "${count} + 1")
    # The compiler's own helpers (i686 position-independent code reads its
    # address through __x86.get_pc_thunk.*) are no names of ours.
    if(NOT name MATCHES "^console_runtime::" AND NOT name MATCHES "^__x86\\.get_pc_thunk\\.")
        list(APPEND found "${name}")
    endif()
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "nm listed no defined name in ${LIBRARY}")
endif()
if(found)
    message(FATAL_ERROR "names defined outside namespace console_runtime: ${found}")
endif()
message(STATUS "all ${count} defined names are in namespace console_runtime")
