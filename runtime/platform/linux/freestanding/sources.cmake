# The run time's own start and system calls, for programs that link no C
# library: the calls of platform_calls.h, the entry point and the return
# from a signal handler of the architecture (cmake/link_mode.cmake finds
# it), and the memory functions that compiled code may call.
if(NOT FREESTANDING_ARCHITECTURE)
    message(FATAL_ERROR "the freestanding layer is written for x86-64 and aarch64 Linux alone")
endif()
set(runtime_folder_sources freestanding_linux.cpp freestanding_${FREESTANDING_ARCHITECTURE}.cpp freestanding_memory.cpp)
