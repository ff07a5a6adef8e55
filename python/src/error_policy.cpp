/*
 * Turns the errors argument into a policy, allocates the mask that policy needs, and builds the
 * exception for a refused element. All of it makes Python calls, so it runs with the GIL held,
 * before or after the conversion loop.
 */
#include "error_policy.h"

#include <string>

namespace real6_python {

ErrorPolicy error_policy(const ErrorsArgument& errors, const char* where) {
    if (!PyUnicode_Check(errors.value.ptr())) {
        throw py::type_error(py::str("{}: errors must be the str 'raise' or 'mask', not {}, {!r}")
                                 .format(where, describe(errors.value), errors.value)
                                 .cast<std::string>());
    }
    const std::string text = errors.value.cast<std::string>();
    if (text == "raise") return ErrorPolicy::raise;
    if (text == "mask") return ErrorPolicy::mask;
    throw py::value_error(
        py::str("{}: errors must be 'raise' or 'mask', not {!r}").format(where, errors.value).cast<std::string>());
}

FaultMask fault_mask(ErrorPolicy policy, const Layout& layout) {
    FaultMask mask;
    if (policy == ErrorPolicy::mask) {
        mask.array = new_array(py::dtype::of<bool>(), layout);
        mask.strides = strides_of(mask.array);
        // Under raise, base stays null; the loops and result_under tell the two policies apart by
        // that alone.
        mask.base = write_base(mask.array);
    }
    return mask;
}

void raise_at_element(py::handle type, const char* where, const char* noun, const py::object& item,
                      const Layout& layout, Size flat, const char* complaint) {
    const py::object index = index_of(layout, flat);
    py::object error = type(py::str("{}: the {} at index {}, {!r}, {}").format(where, noun, index, item, complaint));
    error.attr("index") = index;
    // The finished instance is set, not a type and message, so its index attribute survives;
    // error_already_set then takes over this pending error.
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

}  // namespace real6_python
