#include "six_byte_view.h"

#include <string>

namespace real6_python {

namespace {

constexpr const char* six_byte_kinds =
    "six-byte values: an array of real6.dtype (V6) or S6, a uint8 array whose last axis is 6, or a bytes-like "
    "object whose length is a multiple of 6";

[[noreturn]] void raise_not_six_bytes(const char* where, const py::array& array) {
    throw py::type_error(py::str("{}: expected {}; got an array of {} with shape {}")
                             .format(where, six_byte_kinds, array.dtype(), array.attr("shape"))
                             .cast<std::string>());
}

}  // namespace

py::dtype real6_dtype() { return py::dtype("V6"); }

SixByteView six_byte_view(py::handle object, const char* where, bool for_writing) {
    SixByteView view;
    bool flat_bytes = false;
    if (py::isinstance<py::array>(object)) {
        view.array = py::reinterpret_borrow<py::array>(object);
    } else if (PyObject_CheckBuffer(object.ptr()) != 0) {
        // bytes, bytearray, memoryview, mmap: numpy views the buffer in place.
        view.array = numpy_module().attr("asarray")(py::memoryview(py::reinterpret_borrow<py::object>(object)));
        flat_bytes = view.array.ndim() == 1 && view.array.itemsize() == 1;
    } else {
        throw py::type_error(
            py::str("{}: expected {}; got {}").format(where, six_byte_kinds, type_name(object)).cast<std::string>());
    }
    const py::array& array = view.array;
    const py::dtype dtype = array.dtype();
    const int axes = static_cast<int>(array.ndim());
    if (flat_bytes) {
        if (array.shape(0) % value_bytes != 0) {
            throw py::type_error(
                py::str("{}: a buffer of {} bytes does not hold six-byte values: its length is not a multiple of 6")
                    .format(where, array.shape(0))
                    .cast<std::string>());
        }
        view.layout.axes = 1;
        view.layout.extent[0] = array.shape(0) / value_bytes;
        view.strides.step[0] = array.strides(0) * value_bytes;
        view.byte_step = array.strides(0);
    } else if ((dtype.kind() == 'V' || dtype.kind() == 'S') && dtype.itemsize() == value_bytes && !dtype.has_fields()) {
        view.layout = layout_of(array);
        view.strides = strides_of(array);
    } else if (dtype.kind() == 'u' && dtype.itemsize() == 1 && axes >= 1 && array.shape(axes - 1) == value_bytes) {
        // The last axis holds the bytes of one value.
        view.layout = layout_of(array, axes - 1);
        view.strides = strides_of(array);
        view.byte_step = array.strides(axes - 1);
    } else {
        raise_not_six_bytes(where, array);
    }
    if (for_writing && !array.writeable()) {
        throw py::value_error(py::str("{}: the output is read-only").format(where).cast<std::string>());
    }
    return view;
}

}  // namespace real6_python
