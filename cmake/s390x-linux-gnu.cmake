# Cross-building for IBM Z Linux with Debian's g++-s390x-linux-gnu: the
# big-endian host. The programs and tests run under qemu-s390x (package
# qemu-user).
set(cross_triple s390x-linux-gnu)
set(cross_processor s390x)
set(cross_qemu qemu-s390x)
set(CROSS_DEBIAN_ARCHITECTURE s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
