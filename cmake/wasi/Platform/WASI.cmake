# The WebAssembly System Interface as a system CMake knows: programs are
# modules named NAME.wasm, every library is static, and the paths are
# those of a Unix system (the target's headers and libraries come with the
# compiler's own layout, cmake/wasm32-wasi.cmake).
set(WASI 1)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set_property(GLOBAL PROPERTY TARGET_SUPPORTS_SHARED_LIBS FALSE)
include(Platform/UnixPaths)
