# The Linux layer, the same over both ways of making its system calls
# (platform_calls.h): the C library's (c_library/) or the run time's own
# (freestanding/).
set(runtime_folder_sources platform_linux.cpp)
