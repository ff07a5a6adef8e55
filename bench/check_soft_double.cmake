# Fails unless real6_bench (PROGRAM) calls compiler-rt's software double:
# each of its functions must be defined in the program with the size it
# has in compiler-rt's builtins ARCHIVE, beside compiler-rt's own
# rounding-mode hook, and the __float128 helpers must be libgcc's (the
# float128 peer), linked in or imported from libgcc_s. NM is the
# toolchain's nm.
if(NOT NM)
    set(NM nm)
endif()
function(sized_symbols file out)
    execute_process(COMMAND ${NM} -S --defined-only ${file} OUTPUT_VARIABLE listing ERROR_QUIET
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} failed on ${file}")
    endif()
    set(${out} "${listing}" PARENT_SCOPE)
endfunction()

sized_symbols(${PROGRAM} program)
sized_symbols(${ARCHIVE} archive)
foreach(name __adddf3 __subdf3 __muldf3 __divdf3 __cmpdf2 __fe_getround)
    if(NOT archive MATCHES "[0-9a-f]+ ([0-9a-f]+) T ${name}\n")
        message(FATAL_ERROR "${ARCHIVE} has no ${name}")
    endif()
    set(size ${CMAKE_MATCH_1})
    if(NOT program MATCHES "[0-9a-f]+ ([0-9a-f]+) [Tt] ${name}\n")
        message(FATAL_ERROR "${PROGRAM} has no ${name} of its own")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL size)
        message(FATAL_ERROR "${name} in ${PROGRAM} is not compiler-rt's (${CMAKE_MATCH_1} bytes, compiler-rt's ${size})")
    endif()
endforeach()
# libgcc's __float128 helpers report exceptions through
# __sfp_handle_exceptions, which compiler-rt does not have.
if(NOT program MATCHES " [Tt] __sfp_handle_exceptions\n")
    execute_process(COMMAND ${NM} -D --undefined-only ${PROGRAM} OUTPUT_VARIABLE imports)
    if(NOT imports MATCHES "__addtf3@GCC")
        message(FATAL_ERROR "${PROGRAM} takes __addtf3 neither from libgcc nor from libgcc_s")
    endif()
endif()
