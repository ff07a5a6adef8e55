# Cross-building for WebAssembly with WASI, with Debian's clang 14 and its
# wasm32-wasi layout (packages wasi-libc, libc++-14-dev-wasm32,
# libclang-rt-14-dev-wasm32, lld-14: headers and libraries where clang
# looks by itself, no sysroot). Programs are modules NAME.wasm; they and
# the tests run under Node's WASI through tools/wasi-run (packages nodejs,
# binaryen for wasm-opt), which CTest and gtest_discover_tests start every
# module with (CMAKE_CROSSCOMPILING_EMULATOR). CROSS_EMULATOR, which
# tools/compare-hosts reads, holds the same command.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wasi)
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(wasi_triple wasm32-wasi)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${wasi_triple})
set(CMAKE_CXX_COMPILER_TARGET ${wasi_triple})
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")
set(CMAKE_NM llvm-nm-14 CACHE FILEPATH "")
set(CMAKE_OBJDUMP llvm-objdump-14 CACHE FILEPATH "")

# The C++ library for WASI has no exceptions: nothing is compiled with
# them, the test code and GoogleTest included.
set(CMAKE_CXX_FLAGS_INIT -fno-exceptions)

# Only the target's own headers and libraries; the build host's programs.
set(CMAKE_FIND_ROOT_PATH /usr/${wasi_triple} /usr/lib/${wasi_triple} /usr/include/${wasi_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(WASI_NODE node REQUIRED)
get_filename_component(wasi_runner ${CMAKE_CURRENT_LIST_DIR}/../tools/wasi-run ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${WASI_NODE} --no-warnings ${wasi_runner})
set(CROSS_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}" CACHE STRING "The command that runs a module of this build")
