# Debian packages, one per install component (cmake/install.cmake), made with
#     cmake --build build-install && (cd build-install && cpack -G DEB)
#   console-runtime         the programs, console-runtime-locate and their
#                           manual pages
#   libconsole-runtime-dev  the run time's headers, static library, CMake
#                           package, pkg-config file and example program; it
#                           depends on nothing at run time
#   console-runtime-dbgsym  the programs' debug information (a .ddeb), found
#                           by the debugger and addr2line by build id
#   python3-real6           the Python module real6 for Debian's python3
#                           (python/), where it is built
# They install under /usr. The version comes from project() in the top
# CMakeLists.txt; cmake/debian/ holds the copyright, the changelog and the
# lintian overrides that each package carries.
set(programs_package console-runtime)
set(development_package libconsole-runtime-dev)
set(python_package python3-real6)
set(package_components programs development)
if(TARGET _real6)
    list(APPEND package_components python)
endif()

# Each package's documentation: the copyright in the machine-readable
# format and the changelog, compressed as Debian wants it.
set(debian_files ${PROJECT_SOURCE_DIR}/cmake/debian)
# The changelog and CHANGELOG.md name the same versions, the newest the
# project version (cmake/changelogs.cmake), or the configure step fails.
include(${CMAKE_CURRENT_LIST_DIR}/changelogs.cmake)
check_changelogs(${PROJECT_VERSION} ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${debian_files}/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${debian_files}/changelog)
gzip_for_install(${debian_files}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(debian_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)
# (A Python module installed into a folder of its own, such as a user's
# site folder, is not the package and comes without them.)
foreach(component IN LISTS package_components)
    if(component STREQUAL "python" AND IS_ABSOLUTE "${REAL6_PYTHON_INSTALL_DIR}")
        continue()
    endif()
    install(FILES ${debian_files}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${${component}_package}
        COMPONENT ${component})
endforeach()
# Static linking is the design, so lintian's tag for it is overridden (the
# reason is in the file). Only the package carries it: a plain install,
# which installs no component by name, leaves it out.
install(FILES ${debian_files}/console-runtime.lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME ${programs_package}
    COMPONENT programs
    EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME ${programs_package})
# CPack 3.25 puts the project's summary line before the description of
# every component package unless that summary is CPack's own default; with
# the default, each description below begins with its package's summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_VENDOR "console_runtime developers")
set(CPACK_PACKAGE_CONTACT "console_runtime developers <maintainers@console-runtime.invalid>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${package_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# A description is its summary line, then lines of at most 80 characters.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME ${programs_package})
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION [[twothirds, pairvalue and real6: console programs with six-byte reals
twothirds reads a signed 32-bit integer and writes twice its quotient by 3,
plus 1 when the remainder is 2. pairvalue reads two reals, computes one value
by a four-case formula in six-byte real arithmetic and writes it with three
decimals. Both give the same bytes on a terminal, a file or a pipe.
real6 computes with six-byte reals from the command line, bit for bit.
console-runtime-locate names the source line of a run-time error report
(with console-runtime-dbgsym installed).]])
# console-runtime-locate reads the programs with readelf, objdump and
# addr2line; the programs themselves need nothing.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_RECOMMENDS binutils)
# The library dependencies of dynamically linked programs, found by
# dpkg-shlibdeps (from dpkg-dev); the default static programs have none.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SHLIBDEPS ON)
# Stripped programs, with their debug information in console-runtime-dbgsym,
# which a script completes after CPack has made it.
set(CPACK_DEBIAN_PROGRAMS_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${debian_files}/complete-debug-package.cmake)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${development_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [[console run time with six-byte reals: headers and static library
The run time of twothirds and pairvalue for programs of one's own: the frame
of a run, buffered text channels over the standard streams with CR LF line
ends, integer fields, and Real6, a six-byte real computed with integers only,
with its exact text conversions. It holds the headers, the static library,
a CMake package (find_package(ConsoleRuntime), then link
ConsoleRuntime::console_runtime), console-runtime.pc for pkg-config, and an
example program.]])

# Named and laid out as Debian's Python policy has it: python3-<module>,
# the package in /usr/lib/python3/dist-packages, for the one Python
# version it is built for, and numpy, which the module imports.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${python_package})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
    "python3 (>= ${real6_python_version}~), python3 (<< ${real6_python_next_version}), python3-numpy")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION [[six-byte reals in numpy arrays, converted exactly
The Python module real6 reads and writes the six-byte reals of data
files in numpy arrays: fields of structured arrays read with numpy.fromfile,
uint8 arrays, bytes, memoryview and mmap, in place and without a loop in
Python. It converts them to float64 and back, and to and from text, with
the console run time's own conversions, the ones the real6 tool uses.]])

include(CPack)
