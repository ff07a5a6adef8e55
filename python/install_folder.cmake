# Run when the component python is installed, before its files: sets
# real6_python_folder, the folder the package real6 goes into, from
# real6_python_install_dir (REAL6_PYTHON_INSTALL_DIR) and
# real6_python_interpreter, which the install sets first.
#
# A folder given when configuring is taken as it is, under the prefix or
# absolute. Without one, the package goes where the interpreter looks for
# packages under the prefix of this install: the first of its site folders
# (site.getsitepackages(), then the user's) directly under PREFIX/lib.
# For Debian's /usr/bin/python3 that is lib/python3/dist-packages under
# /usr (where Debian's own packages go, as python3-real6 does),
# lib/python3.X/dist-packages under /usr/local and the user site folder,
# lib/python3.X/site-packages, under ~/.local. Under any other prefix it
# is lib/python3/dist-packages, which that Python does not search: a note
# says so.
if(real6_python_install_dir)
    set(real6_python_folder "${real6_python_install_dir}")
    return()
endif()
execute_process(
    COMMAND "${real6_python_interpreter}" -c "import site; print('\\n'.join(site.getsitepackages() + [site.getusersitepackages()]))"
    OUTPUT_VARIABLE site_folders OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" site_folders "${site_folders}")
cmake_path(SET prefix NORMALIZE "${CMAKE_INSTALL_PREFIX}/")
string(LENGTH "${prefix}" prefix_length)
foreach(site_folder IN LISTS site_folders)
    cmake_path(SET site_folder NORMALIZE "${site_folder}")
    string(SUBSTRING "${site_folder}" 0 ${prefix_length} head)
    if(head STREQUAL prefix)
        string(SUBSTRING "${site_folder}" ${prefix_length} -1 rest)
        if(rest MATCHES "^lib/")
            set(real6_python_folder "${rest}")
            return()
        endif()
    endif()
endforeach()
set(real6_python_folder lib/python3/dist-packages)
message(NOTICE "The Python package real6 goes to ${CMAKE_INSTALL_PREFIX}/${real6_python_folder}, "
               "which ${real6_python_interpreter} does not search: name that folder in PYTHONPATH, "
               "or install with the prefix /usr, /usr/local or ~/.local, where it looks")
