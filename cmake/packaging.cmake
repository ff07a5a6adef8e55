# A Debian package of everything `cmake --install` installs, made with
#     cmake --build build-install && (cd build-install && cpack -G DEB)
# It installs under /usr. Name, version and description come from project()
# in the top CMakeLists.txt.
set(CPACK_PACKAGE_NAME console-runtime)
set(CPACK_PACKAGE_VENDOR "console_runtime developers")
set(CPACK_PACKAGE_CONTACT "console_runtime developers <maintainers@console-runtime.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "pairvalue and twothirds, the real6 tool, and their console run time")
set(CPACK_PACKAGE_DESCRIPTION
    "twothirds reads a signed 32-bit integer and writes twice its quotient by 3, plus 1 when the remainder is 2. pairvalue reads two reals, computes one value by a four-case formula in six-byte real arithmetic and writes it with three decimals. real6 computes with six-byte reals from the command line, bit for bit. The package also holds the run time as a static library with its headers and a CMake package configuration (find_package(ConsoleRuntime)).")
set(CPACK_STRIP_FILES OFF)  # keep the debug information that locates run-time errors

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies of the dynamically linked programs, found by
# dpkg-shlibdeps (from dpkg-dev) on the built files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
