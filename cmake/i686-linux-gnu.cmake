# Cross-building for 32-bit x86 Linux with Debian's g++-i686-linux-gnu: the
# host without a 128-bit integer type. The programs and tests run under
# qemu-i386 (package qemu-user).
set(cross_triple i686-linux-gnu)
set(cross_processor i686)
set(cross_qemu qemu-i386)
set(CROSS_DEBIAN_ARCHITECTURE i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
