# Fails when any of OBJECTS (a ;-list) divides outside the checked integer
# divisions. A zero divisor or the quotient -2^31 / -1 trap on x86, give 0
# or the dividend on arm64 and a wrapped quotient without a fault on s390x:
# code that met them in the processor's own divide would give different
# bytes on different hosts. So every divide instruction and every call of
# the compiler's division helpers (32-bit hosts divide 64-bit integers in
# libgcc) must lie in one of the functions of ALLOWED (a comma-separated
# list of qualified names), which test the divisor first and are never
# inlined. A division by a constant is no division here: an optimising
# build turns it into a multiplication. WebAssembly compilers keep such a
# divide, whose engine makes the same change: there a divide whose divisor
# is pushed by the instruction just before it, as a constant other than 0
# and -1, cannot trap and is no division here either. OBJDUMP is the toolchain's GNU
# objdump, or for WebAssembly objects LLVM's, whose listing has the same
# shape.
separate_arguments(object_list NATIVE_COMMAND "${OBJECTS}")
string(REPLACE "," ";" ALLOWED "${ALLOWED}")
if(NOT OBJDUMP)
    set(OBJDUMP objdump)
endif()

# Integer divides of x86 (div, idiv with an operand-size suffix), arm64
# (sdiv, udiv) and s390x (d, dr, dl, dlr, dlg, dlgr, dsg, dsgr, dsgf,
# dsgfr) and WebAssembly (i32.div_s ... i64.rem_u, which trap on a zero
# divisor and on -2^31 / -1); floating-point divides (divsd, fdiv, ddbr,
# f64.div, ...) are none of them.
set(divide_instruction "^(i?div[bwlq]?|[su]div|d|dr|dl|dlr|dlg|dlgr|dsg|dsgr|dsgf|dsgfr|i(32|64)[.](div|rem)_[su])$")
set(division_helper "^__u?(div|mod)[sdt]i3$|^__u?divmod[sdt]i4$")

set(found "")
set(checked 0)
foreach(object IN LISTS object_list)
    execute_process(COMMAND ${OBJDUMP} -d -r -C --no-show-raw-insn ${object}
                    OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} failed on ${object}: ${errors}")
    endif()
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(function "")
    set(constant_divisor FALSE)
    foreach(line IN LISTS lines)
        set(division "")
        if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
            set(function "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^ +[0-9a-f]+:[ \t]+([a-z0-9._]+)")
            if(CMAKE_MATCH_1 MATCHES "${divide_instruction}" AND NOT constant_divisor)
                set(division "${CMAKE_MATCH_1}")
            endif()
            set(constant_divisor FALSE)
            if(line MATCHES "^ +[0-9a-f]+:[ \t]+i(32|64)[.]const[ \t]+(-?[0-9]+)" AND NOT CMAKE_MATCH_2 MATCHES "^(0|-1)$")
                set(constant_divisor TRUE)
            endif()
        elseif(line MATCHES "^\t+[0-9a-f]+: R_[A-Z0-9_]+\t([A-Za-z0-9_.]+)")
            if(CMAKE_MATCH_1 MATCHES "${division_helper}")
                set(division "call ${CMAKE_MATCH_1}")
            endif()
        endif()
        if(NOT division STREQUAL "")
            set(allowed_here FALSE)
            foreach(allowed IN LISTS ALLOWED)
                string(FIND "${function}" "${allowed}(" at)
                if(at EQUAL 0)
                    set(allowed_here TRUE)
                endif()
            endforeach()
            if(allowed_here)
                math(EXPR checked "${checked} + 1")
            else()
                list(APPEND found "${division} in ${function}")
            endif()
        endif()
    endforeach()
endforeach()
if(found)
    list(REMOVE_DUPLICATES found)
    list(JOIN found "\n  " found_lines)
    message(FATAL_ERROR "integer divisions outside the checked divisions:\n  ${found_lines}")
endif()
if(checked EQUAL 0)
    message(FATAL_ERROR "no division found in the checked divisions ${ALLOWED}: the check looks at the wrong objects")
endif()
message(STATUS "all ${checked} integer divisions lie in the checked divisions")
