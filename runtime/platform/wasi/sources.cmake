# The WebAssembly System Interface layer, over the WASI calls themselves.
set(runtime_folder_sources platform_wasi.cpp)
