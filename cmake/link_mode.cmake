# How the programs are linked, decided here and nowhere else: a program
# links program_link_mode, which brings the run time with it. Freestanding
# programs start from the run time's own entry point and make their own
# system calls: no C library, no dynamic loader, no start-up but ours
# (runtime/platform/linux/freestanding/), over the run time's variant
# freestanding_runtime, compiled for them (runtime/CMakeLists.txt), so that
# the library that users link keeps the flags of the build. Where the run time
# has no such layer, under the sanitizers or fuzzing (whose run times stand
# on the C library), or with FREESTANDING_PROGRAMS=OFF, they link the
# library that users link, on the C library; statically by default, since a
# static program starts without the dynamic loader's work.
include(CheckCXXSourceCompiles)
set(FREESTANDING_ARCHITECTURE "")
foreach(architecture x86_64 aarch64)
    check_cxx_source_compiles("
#if !defined(__linux__) || !defined(__${architecture}__)
#error the freestanding layer is not for this host
#endif
int main() { return 0; }" FREESTANDING_LAYER_FOR_${architecture})
    if(FREESTANDING_LAYER_FOR_${architecture})
        set(FREESTANDING_ARCHITECTURE ${architecture})
    endif()
endforeach()
set(FREESTANDING_LAYER_AVAILABLE OFF)
if(FREESTANDING_ARCHITECTURE)
    set(FREESTANDING_LAYER_AVAILABLE ON)
endif()
set(freestanding_default OFF)
if(FREESTANDING_LAYER_AVAILABLE AND NOT SANITIZERS AND NOT FUZZING)
    set(freestanding_default ON)
endif()
option(FREESTANDING_PROGRAMS "Link the programs with no C library, on the run time's own start and system calls"
       ${freestanding_default})
if(FREESTANDING_PROGRAMS AND NOT freestanding_default)
    message(FATAL_ERROR "FREESTANDING_PROGRAMS needs the freestanding layer (x86-64 or aarch64 Linux) and no sanitizer or fuzzing")
endif()

# What the code of a freestanding program is compiled with, its own and the
# run time's copy: no stack protector, whose failure call and canary (in
# the C library's thread block) nothing would provide; every function and
# datum in a section of its own, so that the link keeps only what a program
# uses; no unwind tables, which nothing unwinds with (debuggers read the
# debug information's own). These override what the build's flags say, as
# a Debian build's -fstack-protector-strong.
add_library(freestanding_code INTERFACE)
target_compile_options(freestanding_code INTERFACE -fno-stack-protector -ffunction-sections -fdata-sections
    -fno-asynchronous-unwind-tables)

# The programs' own code (their main routines) is compiled with
# program_code: freestanding_code when the programs are freestanding,
# nothing more otherwise.
add_library(program_code INTERFACE)
if(FREESTANDING_PROGRAMS)
    target_link_libraries(program_code INTERFACE freestanding_code)
endif()

# The tools and the benchmarks' helpers always link the C library.
add_library(c_library_link_mode INTERFACE)
if(STATIC_PROGRAMS)
    target_link_options(c_library_link_mode INTERFACE -static)
endif()
add_library(program_link_mode INTERFACE)
target_link_libraries(program_link_mode INTERFACE program_code)
if(FREESTANDING_PROGRAMS)
    # The objects, not the archive: the link keeps what a program uses of
    # them section by section.
    target_sources(program_link_mode INTERFACE
        $<TARGET_OBJECTS:freestanding_runtime_core>
        $<TARGET_OBJECTS:freestanding_runtime_platform>)
    target_link_libraries(program_link_mode INTERFACE freestanding_runtime_core)
    # Only the code a program calls, and the headers, code and constants in
    # one segment: every page the kernel maps in is a page of peak memory.
    target_link_options(program_link_mode INTERFACE -static -nostdlib -Wl,--gc-sections -Wl,-z,noseparate-code)
    # The compiler's own support routines, should the code ever need one.
    target_link_libraries(program_link_mode INTERFACE gcc)
else()
    target_link_libraries(program_link_mode INTERFACE ConsoleRuntime::console_runtime c_library_link_mode)
endif()
