// The four conversions of the module, each by the run time's own routine
// (real_to_double, real_from_double, real_field, parse_real), never by
// host arithmetic. Each reads its input where it lies, through the array's
// strides, and writes one new array or `out`; its loop runs with the GIL
// released, and what it finds wrong there (a value beyond the range, a
// text that does not read) is raised after it, with the index of the
// first such element in C order. Another thread may write the input or
// the output meanwhile: each element is read once, and what the call
// gives or raises is decided by what its loop read, never by a second
// look. The arguments are those of the bindings (real6_module.cpp), which
// document them.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "error_policy.h"

namespace real6_python {

namespace py = pybind11;

// double_conversions.cpp
py::array to_double(const py::object& values);
py::object from_double(const py::object& numbers, const py::object& out, const ErrorsArgument& errors);

// text_conversions.cpp
py::array format(const py::object& values, long long width_argument, long long decimals_argument);
py::object parse(const py::object& strings, const ErrorsArgument& errors);

}  // namespace real6_python
