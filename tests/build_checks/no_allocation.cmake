# Fails when any of OBJECTS (a ;-list) refers to the allocator, a C or C++
# stream, or a host-text conversion: the run time and the programs use
# fixed areas and their own conversions only.
# NM is the toolchain's nm (a cross build's reads the target's objects).
separate_arguments(object_list NATIVE_COMMAND "${OBJECTS}")
if(NOT NM)
    set(NM nm)
endif()
execute_process(COMMAND ${NM} -u --format=posix ${object_list}
                OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "nm failed on ${object_list}")
endif()
set(forbidden
    malloc calloc realloc free aligned_alloc posix_memalign strdup
    _Znw _Zna _ZdlPv _ZdaPv  # every operator new and delete, whatever the width of size_t
    printf fprintf sprintf snprintf puts fputs fwrite fopen
    strtod strtof strtol atof
    _ZSt4cout _ZSt4cerr _ZNSo _ZNSi
    __cxa_throw __cxa_allocate_exception)
set(found "")
string(REPLACE "\n" ";" lines "${undefined}")
foreach(line IN LISTS lines)
    string(REGEX REPLACE " .*" "" symbol "${line}")
    foreach(name IN LISTS forbidden)
        # C names whole; a C++ name by its mangled prefix, whatever follows
        # (free must not catch freestanding_stack_top).
        if(symbol STREQUAL name OR (name MATCHES "^_Z" AND symbol MATCHES "^${name}"))
            list(APPEND found "${symbol}")
        endif()
    endforeach()
endforeach()
if(found)
    list(REMOVE_DUPLICATES found)
    message(FATAL_ERROR "forbidden symbols referred to: ${found}")
endif()
message(STATUS "no allocator, stream or conversion library referred to")
