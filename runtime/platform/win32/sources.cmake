# The Win32 layer; its console rule (win32_console.h) and error mapping
# (win32_error.h) are headers, which the tests build on every host.
set(runtime_folder_sources platform_win32.cpp)
