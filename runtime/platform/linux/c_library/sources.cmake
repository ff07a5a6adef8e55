# The system calls of platform_calls.h through the GNU C library.
set(runtime_folder_sources platform_calls_glibc.cpp)

# The Linux layer takes the image's first byte from the GNU linkers, and
# these calls the stack's start from the GNU C library: a system without
# them is told so here, not by a failed link.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
    extern "C" char __executable_start[];
    extern "C" void* __libc_stack_end;
    int main() { return __executable_start[0] + (__libc_stack_end != nullptr); }
]=] CONSOLE_RUNTIME_HAS_GLIBC_IMAGE_SYMBOLS)
if(NOT CONSOLE_RUNTIME_HAS_GLIBC_IMAGE_SYMBOLS)
    message(FATAL_ERROR "runtime/platform/linux/platform_linux.cpp needs the GNU linker's __executable_start, and "
                        "runtime/platform/linux/c_library/platform_calls_glibc.cpp the GNU C library's "
                        "__libc_stack_end, which this toolchain does not provide")
endif()
