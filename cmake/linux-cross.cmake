# What the Linux cross toolchains share: Debian's cross compilers for
# `cross_triple`, the target's headers and libraries under /usr/<triple>,
# and the programs of the build host. Everything is linked statically, the
# test programs too, so that qemu-user runs them without a target root; the
# tests run under `cross_qemu` (CTest and gtest_discover_tests start every
# target program through CMAKE_CROSSCOMPILING_EMULATOR).
#
# The including file sets cross_triple, cross_processor, cross_qemu and
# CROSS_DEBIAN_ARCHITECTURE (the name Debian gives the target, which
# tools/fetch-target-gmp downloads GMP for).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cross_processor})

set(CMAKE_C_COMPILER ${cross_triple}-gcc)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(CROSS_EMULATOR ${cross_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_EMULATOR})
