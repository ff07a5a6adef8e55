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
    execute_process(COMMAND ${DPKG_DEB} --field ${package_file} Package Depends
        OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
    if(NOT fields MATCHES "Package: ([^\n]+)-dbgsym\nDepends: ([^ \n]+)")
        message(FATAL_ERROR "${package_file}: not a debug-symbol package of a package it depends on:\n${fields}")
    endif()
    set(owner ${CMAKE_MATCH_1})
    if(NOT CMAKE_MATCH_2 STREQUAL owner)
        message(FATAL_ERROR "${package_file}: depends on ${CMAKE_MATCH_2}, not on ${owner}")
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
