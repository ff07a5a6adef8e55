# What `cmake --install` puts under the prefix, by component (the Debian
# packages of cmake/packaging.cmake are made one per component):
#   programs:
#     bin/                            pairvalue, twothirds, real6 and
#                                     console-runtime-locate (tools/)
#     share/man/man1/                 their manual pages, compressed (man/)
#   development:
#     include/console_runtime/        the run time's public headers
#     lib/                            libconsole_runtime.a
#     lib/cmake/ConsoleRuntime/       the package configuration
#     lib/pkgconfig/                  console-runtime.pc
#     share/doc/libconsole-runtime-dev/examples/
#                                     the example program of examples/
# (lib/ is the system's library directory, e.g. lib/x86_64-linux-gnu under
# /usr on Debian.) The run time's own rules are in runtime/CMakeLists.txt.
#
# The programs keep their debug information when installed this way, so
# that console-runtime-locate names the source line of a run-time error
# report from an installed program too; the Debian packages strip them and
# carry the debug information apart, in console-runtime-dbgsym.
include(CMakePackageConfigHelpers)

# gzip_for_install(SOURCE OUTPUT): OUTPUT, a file of the build folder, is
# SOURCE compressed as Debian installs documentation (best compression, no
# name or time stamp, so that the bytes depend on SOURCE alone).
find_program(GZIP_PROGRAM gzip REQUIRED)
function(gzip_for_install source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()

install(TARGETS twothirds pairvalue real6 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT programs)

set(console_runtime_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/ConsoleRuntime)

install(EXPORT ConsoleRuntimeTargets
    NAMESPACE ConsoleRuntime::
    DESTINATION ${console_runtime_package_dir}
    COMPONENT development)

# The installed headers, as a program includes them, for the package
# configuration; the one list is runtime/CMakeLists.txt's.
list(TRANSFORM console_runtime_public_headers PREPEND console_runtime/ OUTPUT_VARIABLE console_runtime_header_includes)
configure_package_config_file(
    ${PROJECT_SOURCE_DIR}/cmake/ConsoleRuntimeConfig.cmake.in
    ${PROJECT_BINARY_DIR}/ConsoleRuntimeConfig.cmake
    INSTALL_DESTINATION ${console_runtime_package_dir})

# A 1.x request is met by any 1.y.z install of the same pointer size.
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/ConsoleRuntimeConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)

install(FILES
    ${PROJECT_BINARY_DIR}/ConsoleRuntimeConfig.cmake
    ${PROJECT_BINARY_DIR}/ConsoleRuntimeConfigVersion.cmake
    DESTINATION ${console_runtime_package_dir}
    COMPONENT development)

# The same for pkg-config, for builds without CMake: console-runtime.pc in
# the library directory's pkgconfig/. Its prefix is the one installed
# into, known only when installing (cmake --install --prefix, or /usr for
# the Debian packages): the file is made from a template of the build
# folder then. The headers need C++17 or later, which a program asks the
# compiler for itself (a -std in Cflags would override its own choice).
set(console_runtime_examples_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/libconsole-runtime-dev/examples)
set(pc_prefix "@CMAKE_INSTALL_PREFIX@")
configure_file(${PROJECT_SOURCE_DIR}/cmake/console-runtime.pc.in ${PROJECT_BINARY_DIR}/console-runtime.pc.in @ONLY)
install(CODE "configure_file(\"${PROJECT_BINARY_DIR}/console-runtime.pc.in\" \"${PROJECT_BINARY_DIR}/console-runtime.pc\" @ONLY)"
    COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/console-runtime.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
# The example program, where Debian keeps a package's examples.
install(FILES ${PROJECT_SOURCE_DIR}/examples/harmonic.cpp ${PROJECT_SOURCE_DIR}/examples/CMakeLists.txt
    DESTINATION ${console_runtime_examples_dir} COMPONENT development)
