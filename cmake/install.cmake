# What `cmake --install` puts under the prefix, by component (the Debian
# packages of cmake/packaging.cmake are made one per component):
#   programs:
#     bin/                            pairvalue, twothirds, real6
#     share/man/man1/                 their manual pages, compressed (man/)
#   development:
#     include/console_runtime/        the run time's public headers
#     lib/                            libconsole_runtime.a
#     lib/cmake/ConsoleRuntime/       the package configuration
# (lib/ is the system's library directory, e.g. lib/x86_64-linux-gnu under
# /usr on Debian.) The run time's own rules are in runtime/CMakeLists.txt.
#
# The programs keep their debug information when installed this way, so
# that tools/locate-error can name the source line of a run-time error
# report from an installed program too; the Debian packages carry it apart.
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
