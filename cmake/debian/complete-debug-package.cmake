# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS):
# completes the debug-symbol package (.ddeb) that CPack 3.25 makes, which
# lintian rejects as it comes. CPack lists its files in DEBIAN/md5sums with
# the absolute paths of its own work folder, and gives it no documentation.
# The package is unpacked, its md5sums written anew, its documentation
# folder made a link to that of the package it belongs to (which it depends
# on), as Debian's own debug-symbol packages have it, the debug files made
# plain data files, and the package packed again.
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(MD5SUM md5sum REQUIRED)

foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package_file MATCHES "\\.ddeb$")
        continue()
    endif()
    set(root ${CPACK_TOPLEVEL_DIRECTORY}/debug-package-root)
    file(REMOVE_RECURSE ${root})
    execute_process(COMMAND ${DPKG_DEB} --raw-extract ${package_file} ${root} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${DPKG_DEB} --field ${package_file} Package
        OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${DPKG_DEB} --field ${package_file} Depends
        OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "-dbgsym$" "" owner "${name}")
    if(owner STREQUAL name OR NOT depends MATCHES "^${owner} ")
        message(FATAL_ERROR "${package_file}: ${name}, depending on '${depends}', is not the debug-symbol package of a package it depends on")
    endif()
    file(MAKE_DIRECTORY ${root}/usr/share/doc)
    file(CREATE_LINK ${owner} ${root}/usr/share/doc/${owner}-dbgsym SYMBOLIC)

    file(GLOB_RECURSE contents LIST_DIRECTORIES false RELATIVE ${root} ${root}/usr/*)
    set(md5sums "")
    foreach(path IN LISTS contents)
        if(path MATCHES "\\.debug$")
            # Data for the debugger, not programs to run.
            file(CHMOD ${root}/${path} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
        if(NOT IS_SYMLINK ${root}/${path})
            file(MD5 ${root}/${path} sum)
            string(APPEND md5sums "${sum}  ${path}\n")
        endif()
    endforeach()
    file(WRITE ${root}/DEBIAN/md5sums "${md5sums}")

    execute_process(COMMAND ${DPKG_DEB} --root-owner-group --build ${root} ${package_file}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${root})
endforeach()
