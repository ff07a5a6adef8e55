#include "error_policy.h"

namespace real6_python {

ErrorPolicy error_policy(const std::string& errors, const char* where) {
    if (errors == "raise") return ErrorPolicy::raise;
    if (errors == "mask") return ErrorPolicy::mask;
    throw py::value_error(
        py::str("{}: errors must be 'raise' or 'mask', not {!r}").format(where, errors).cast<std::string>());
}

FaultMask fault_mask(ErrorPolicy policy, const Layout& layout) {
    FaultMask mask;
    if (policy == ErrorPolicy::mask) {
        mask.array = new_array(py::dtype::of<bool>(), layout);
        mask.strides = strides_of(mask.array);
        mask.base = write_base(mask.array);
    }
    return mask;
}

void raise_at_element(py::handle type, const char* where, const char* noun, const py::array& array,
                      const Layout& layout, Size flat, const char* complaint) {
    const py::object index = index_of(layout, flat);
    const py::object item = array.attr("reshape")(-1).attr("__getitem__")(flat).attr("item")();
    py::object error = type(py::str("{}: the {} at index {}, {!r}, {}").format(where, noun, index, item, complaint));
    error.attr("index") = index;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

}  // namespace real6_python
