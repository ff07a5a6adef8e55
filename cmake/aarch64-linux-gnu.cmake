# Cross-building for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu;
# the programs and tests run under qemu-aarch64 (package qemu-user).
set(cross_triple aarch64-linux-gnu)
set(cross_processor aarch64)
set(cross_qemu qemu-aarch64)
set(CROSS_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
