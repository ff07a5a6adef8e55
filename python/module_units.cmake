# What the module's two builds share, the module itself (python/) and the
# fuzz target of its conversions (fuzz/): the Python it is built for, and
# the units that its file binds, in reading order: the walk over strided
# arrays, numpy's side of it, the six-byte view, the error policy and the
# conversions. Debian's own Python is named explicitly: Debian's
# python3-numpy and pybind11-dev serve it, and another python3 may come
# first on PATH.
set(REAL6_PYTHON_INTERPRETER /usr/bin/python3 CACHE FILEPATH "The Python that the module real6 is built for")
set(real6_module_units
    ${CMAKE_CURRENT_LIST_DIR}/src/numpy_arrays.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/six_byte_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/error_policy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/double_conversions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/src/text_conversions.cpp)
