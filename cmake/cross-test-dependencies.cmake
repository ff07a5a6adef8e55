# The test suite's libraries in a cross build, for the target and linked
# statically: GoogleTest compiled from the source that Debian's googletest
# package ships, and GMP unpacked from the target's libgmp-dev by
# tools/fetch-target-gmp into this build's target-gmp/ (run once, at
# configure time). The imported targets gmp and gmpxx stand where the
# native build names the system's libraries.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source, built for the target in a cross build")
if(NOT EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "no GoogleTest source in ${GTEST_SOURCE_DIR} (Debian package googletest)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
# WebAssembly has no threads here, and its libc++ no exceptions: GoogleTest
# without either.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_compile_definitions(GTEST_HAS_EXCEPTIONS=0 GTEST_HAS_STREAM_REDIRECTION=0)
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Each test's static link prints the C library's warning that getaddrinfo
# needs its shared library at run time: GoogleTest can stream results to a
# socket, which these tests never do.
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    # GoogleTest's own flags ask for exceptions; the last flag wins.
    target_compile_options(gtest PRIVATE -fno-exceptions)
    target_compile_options(gtest_main PRIVATE -fno-exceptions)
endif()

# WebAssembly has no GMP in Debian: the tests on the exact model are not
# built there (tests/support/CMakeLists.txt), and the same arithmetic is
# checked against the x86-64 build's by tools/compare-hosts.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    return()
endif()
if(NOT CROSS_DEBIAN_ARCHITECTURE)
    message(FATAL_ERROR "the toolchain file names no CROSS_DEBIAN_ARCHITECTURE to fetch GMP for")
endif()
set(target_gmp ${CMAKE_BINARY_DIR}/target-gmp)
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/fetch-target-gmp ${CROSS_DEBIAN_ARCHITECTURE} ${target_gmp}
                RESULT_VARIABLE fetch_status)
if(NOT fetch_status EQUAL 0)
    message(FATAL_ERROR "tools/fetch-target-gmp ${CROSS_DEBIAN_ARCHITECTURE} failed")
endif()
file(GLOB target_gmp_library ${target_gmp}/usr/lib/*/libgmp.a)
file(GLOB target_gmpxx_library ${target_gmp}/usr/lib/*/libgmpxx.a)
file(GLOB target_gmp_header_dir LIST_DIRECTORIES true ${target_gmp}/usr/include/*-linux-gnu)
if(NOT target_gmp_library OR NOT target_gmpxx_library OR NOT target_gmp_header_dir)
    message(FATAL_ERROR "${target_gmp} holds no libgmp-dev; remove it and configure again")
endif()
add_library(gmp STATIC IMPORTED)
set_target_properties(gmp PROPERTIES
    IMPORTED_LOCATION ${target_gmp_library}
    INTERFACE_INCLUDE_DIRECTORIES "${target_gmp}/usr/include;${target_gmp_header_dir}")
add_library(gmpxx STATIC IMPORTED)
set_target_properties(gmpxx PROPERTIES
    IMPORTED_LOCATION ${target_gmpxx_library}
    INTERFACE_LINK_LIBRARIES gmp)
