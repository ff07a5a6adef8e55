# Fails when a source outside the platform layer reaches around it to the
# system. The layer is the folder PLATFORM (runtime/platform/): its
# platform.h is the one door, and every other header below it is the
# layer's own. Each folder of the three lists (;-lists) is held to its
# rule:
#   CORE      (the run time's core and public headers) includes the door
#             and no other header of the layer, and no system header;
#   PROGRAMS  (the programs' main routines) includes no header of the
#             layer, the door neither, and no system header;
#   TOOLS     (the tool and the example, which link the C library as well)
#             includes no header of the layer, the door neither.
# A system header is one in <> that is neither the run time's own
# (<console_runtime/...>) nor one of the standard headers in
# pure_standard_headers below, which neither allocate nor reach the
# system; or one in "" that is not found beside the source, in
# ROOT/include or, for the core, below ROOT (runtime/).
cmake_minimum_required(VERSION 3.25)
if(NOT PLATFORM OR NOT ROOT OR NOT CORE OR NOT PROGRAMS OR NOT TOOLS)
    message(FATAL_ERROR "no_platform_include.cmake needs PLATFORM, ROOT, CORE, PROGRAMS and TOOLS")
endif()

set(pure_standard_headers
    array bit cfloat climits compare concepts cstddef cstdint cstring initializer_list limits span string_view
    type_traits utility version)

set(door "${PLATFORM}/platform.h")
if(NOT EXISTS "${door}")
    message(FATAL_ERROR "no platform interface ${door}")
endif()
file(GLOB_RECURSE layer_headers "${PLATFORM}/*.h")
list(REMOVE_ITEM layer_headers "${door}")
if(NOT layer_headers)
    message(FATAL_ERROR "no headers of the platform layer below ${PLATFORM}")
endif()

# True in OUT when INCLUDED, as an include names it, can be the file
# CANDIDATE: its path ends in /INCLUDED.
function(names_file included candidate out)
    string(LENGTH "/${included}" tail_length)
    string(LENGTH "${candidate}" candidate_length)
    set(${out} FALSE PARENT_SCOPE)
    if(candidate_length GREATER tail_length)
        math(EXPR tail_start "${candidate_length} - ${tail_length}")
        string(SUBSTRING "${candidate}" ${tail_start} -1 tail)
        if(tail STREQUAL "/${included}")
            set(${out} TRUE PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Where a "" include may be found besides the source's own folder and the
# public headers.
set(CORE_quote_folders "${ROOT}")
set(PROGRAMS_quote_folders "")

set(problems "")
set(count 0)
foreach(group CORE PROGRAMS TOOLS)
    foreach(directory IN LISTS ${group})
        file(GLOB_RECURSE sources "${directory}/*.cpp" "${directory}/*.h" "${directory}/*.c")
        if(NOT sources)
            message(FATAL_ERROR "no sources found in ${directory}")
        endif()
        foreach(source IN LISTS sources)
            cmake_path(IS_PREFIX PLATFORM "${source}" inside_layer)
            if(inside_layer)
                message(FATAL_ERROR "${source} is in the platform layer, which no list may hold")
            endif()
            math(EXPR count "${count} + 1")
            get_filename_component(source_dir "${source}" DIRECTORY)
            file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
            foreach(include IN LISTS includes)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1" bracket "${include}")
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\2" included "${include}")

                # The layer's headers, the door apart.
                names_file("${included}" "${door}" is_door)
                set(is_layer_header FALSE)
                foreach(header IN LISTS layer_headers)
                    names_file("${included}" "${header}" named)
                    if(named)
                        set(is_layer_header TRUE)
                    endif()
                endforeach()
                if(is_layer_header)
                    list(APPEND problems "${source} includes ${included}, a header of the platform layer's own")
                    continue()
                endif()
                if(is_door)
                    if(NOT group STREQUAL "CORE")
                        list(APPEND problems "${source} includes the platform interface ${included}")
                    endif()
                    continue()
                endif()

                if(group STREQUAL "TOOLS")
                    continue()
                endif()
                if(bracket STREQUAL "<")
                    if(NOT included MATCHES "^console_runtime/" AND NOT included IN_LIST pure_standard_headers)
                        list(APPEND problems "${source} includes the system header <${included}>")
                    endif()
                else()
                    # The core finds its own headers by their path below
                    # ROOT; a program finds its own beside it.
                    set(folders "${source_dir}" "${ROOT}/include" ${${group}_quote_folders})
                    set(found FALSE)
                    foreach(folder IN LISTS folders)
                        if(EXISTS "${folder}/${included}")
                            set(found TRUE)
                        endif()
                    endforeach()
                    if(NOT found)
                        list(JOIN folders ", " folder_text)
                        list(APPEND problems "${source} includes \"${included}\", found in none of ${folder_text}")
                    endif()
                endif()
            endforeach()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " problem_lines)
    message(FATAL_ERROR "sources reach around the platform layer:\n  ${problem_lines}")
endif()
message(STATUS "none of ${count} sources outside the platform layer reaches around it")
