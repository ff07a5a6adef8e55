#include "numpy_arrays.h"

#include <cstddef>
#include <vector>

namespace real6_python {

py::module_ numpy_module() { return py::module_::import("numpy"); }

py::object type_name(py::handle object) { return py::type::handle_of(object).attr("__name__"); }

py::array as_array(py::handle object) {
    if (py::isinstance<py::array>(object)) return py::reinterpret_borrow<py::array>(object);
    return py::array(numpy_module().attr("asarray")(object));
}

Layout layout_of(const py::array& array, int axes) {
    Layout layout;
    layout.axes = axes;
    for (int axis = 0; axis < axes; ++axis) layout.extent[axis] = array.shape(axis);
    return layout;
}

Layout layout_of(const py::array& array) { return layout_of(array, static_cast<int>(array.ndim())); }

Strides strides_of(const py::array& array) {
    Strides strides;
    for (int axis = 0; axis < static_cast<int>(array.ndim()); ++axis) strides.step[axis] = array.strides(axis);
    return strides;
}

py::array new_array(const py::dtype& dtype, const Layout& layout) {
    return py::array(dtype, std::vector<Size>(layout.extent, layout.extent + layout.axes));
}

py::tuple shape_tuple(const Layout& layout) {
    py::tuple shape(static_cast<std::size_t>(layout.axes));
    for (int axis = 0; axis < layout.axes; ++axis)
        shape[static_cast<std::size_t>(axis)] = py::int_(layout.extent[axis]);
    return shape;
}

py::object index_of(const Layout& layout, Size flat) {
    if (layout.axes == 1) return py::int_(flat);
    py::tuple index(static_cast<std::size_t>(layout.axes));
    for (int axis = layout.axes - 1; axis >= 0; --axis) {
        const Size extent = layout.extent[axis];
        index[static_cast<std::size_t>(axis)] = py::int_(flat % extent);
        flat /= extent;
    }
    return index;
}

}  // namespace real6_python
