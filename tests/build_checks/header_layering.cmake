# Fails when the installed headers HEADERS (a ;-list, relative to the
# directory ROOT, which is <console_runtime/>) break the layering of the
# interface:
#   - a header outside detail/ declares a name in a detail namespace (the
#     internals live in detail/ alone, so that nothing a user reads outside
#     it is an internal);
#   - a header under detail/ does not say on its first line that it is
#     internal;
#   - a header includes a <console_runtime/...> header that is not
#     installed;
#   - headers include each other in a loop, directly or through others.
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT OR NOT HEADERS)
    message(FATAL_ERROR "header_layering.cmake needs ROOT and HEADERS")
endif()

set(internal_marker "^// Internal to the run time")
set(detail_namespace "namespace[ \t\r\n]+(inline[ \t\r\n]+)?([A-Za-z_0-9]+::)*detail[ \t\r\n]*[{:]")

set(problems "")
foreach(header IN LISTS HEADERS)
    if(NOT EXISTS "${ROOT}/${header}")
        message(FATAL_ERROR "no header ${ROOT}/${header}")
    endif()
    file(READ "${ROOT}/${header}" text)
    # Comments say what they like; only code declares.
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    if(header MATCHES "^detail/")
        if(NOT text MATCHES "${internal_marker}")
            list(APPEND problems "${header} is under detail/ but its first line does not mark it internal")
        endif()
    elseif(code MATCHES "${detail_namespace}")
        list(APPEND problems "${header} is outside detail/ but declares names in a detail namespace")
    endif()

    # Its includes of the run time's headers, as names relative to ROOT.
    string(REGEX MATCHALL "#[ \t]*include[ \t]*<console_runtime/[^>]+>" includes "${code}")
    set(targets "")
    foreach(include IN LISTS includes)
        string(REGEX REPLACE ".*<console_runtime/([^>]+)>" "\\1" target "${include}")
        if(NOT target IN_LIST HEADERS)
            list(APPEND problems "${header} includes <console_runtime/${target}>, which is not installed")
        endif()
        list(APPEND targets "${target}")
    endforeach()
    string(MAKE_C_IDENTIFIER "${header}" key)
    set(edges_${key} "${targets}")
endforeach()

# An include loop: take away, again and again, every header whose includes
# have all been taken away; what stays is in a loop or includes one.
set(remaining ${HEADERS})
set(progress TRUE)
while(progress)
    set(progress FALSE)
    foreach(header IN LISTS remaining)
        string(MAKE_C_IDENTIFIER "${header}" key)
        set(open FALSE)
        foreach(target IN LISTS edges_${key})
            if(target IN_LIST remaining)
                set(open TRUE)
            endif()
        endforeach()
        if(NOT open)
            list(REMOVE_ITEM remaining "${header}")
            set(progress TRUE)
        endif()
    endforeach()
endwhile()
if(remaining)
    # Walk from one of them along includes that stay until a header comes
    # round again: that walk's end is the loop.
    list(GET remaining 0 header)
    set(walk "")
    while(NOT header IN_LIST walk)
        list(APPEND walk "${header}")
        string(MAKE_C_IDENTIFIER "${header}" key)
        foreach(target IN LISTS edges_${key})
            if(target IN_LIST remaining)
                set(header "${target}")
                break()
            endif()
        endforeach()
    endwhile()
    list(FIND walk "${header}" start)
    list(SUBLIST walk ${start} -1 loop)
    list(APPEND loop "${header}")
    list(JOIN loop " -> " loop_text)
    list(APPEND problems "headers include each other in a loop: ${loop_text}")
endif()

if(problems)
    list(JOIN problems "\n  " problem_lines)
    message(FATAL_ERROR "the installed headers break their layering:\n  ${problem_lines}")
endif()
list(LENGTH HEADERS count)
message(STATUS "all ${count} installed headers keep their layering")
