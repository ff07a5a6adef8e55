#include "six_byte_view.h"

#include <string>

namespace real6_python {

namespace {

constexpr const char* six_byte_kinds =
    "six-byte values: an array of real6.dtype (V6) or S6, a uint8 array whose last axis is 6, or a bytes-like "
    "object whose length is a multiple of 6";

[[noreturn]] void raise_not_six_bytes(const char* where, py::handle object) {
    throw py::type_error(
        py::str("{}: expected {}; got {}").format(where, six_byte_kinds, describe(object)).cast<std::string>());
}

// A buffer that is not a numpy array, read as Python reads a bytes-like
// object: its bytes in order, whatever its items, so that an array.array
// of any type code holds len(bytes(x)) / 6 values. One axis of single
// bytes is viewed where it lies, strided or not; any other buffer must be
// contiguous.
py::array buffer_bytes(py::handle object, const char* where) {
    py::memoryview buffer(py::reinterpret_borrow<py::object>(object));
    if (buffer.attr("ndim").cast<int>() != 1 || buffer.attr("itemsize").cast<Size>() != 1) {
        if (!buffer.attr("c_contiguous").cast<bool>()) {
            throw py::type_error(py::str("{}: expected {}; got {}, a buffer whose bytes are not contiguous")
                                     .format(where, six_byte_kinds, describe(object))
                                     .cast<std::string>());
        }
        buffer = buffer.attr("cast")("B");
    }
    return numpy_module().attr("asarray")(buffer);
}

}  // namespace

py::dtype real6_dtype() { return py::dtype("V6"); }

SixByteView six_byte_view(py::handle object, const char* where, bool for_writing) {
    refuse_masked(object, where);
    SixByteView view;
    bool flat_bytes = false;
    if (py::isinstance<py::array>(object)) {
        view.array = py::reinterpret_borrow<py::array>(object);
    } else if (is_numpy_scalar(object)) {
        // A numpy scalar is one value of shape (), as numpy's own functions
        // read it; being a copy of its value, it cannot be written in place.
        if (for_writing) {
            throw py::type_error(py::str("{}: expected a writable array or buffer of six-byte values; got {}, a "
                                         "copy of a value, which cannot be written in place")
                                     .format(where, describe(object))
                                     .cast<std::string>());
        }
        view.array = numpy_module().attr("asarray")(object);
    } else if (PyObject_CheckBuffer(object.ptr()) != 0) {
        // bytes, bytearray, memoryview, mmap, array.array: numpy views the
        // bytes in place.
        view.array = buffer_bytes(object, where);
        flat_bytes = true;
    } else {
        raise_not_six_bytes(where, object);
    }
    const py::array& array = view.array;
    const py::dtype dtype = array.dtype();
    const int axes = static_cast<int>(array.ndim());
    if (flat_bytes) {
        if (array.shape(0) % value_bytes != 0) {
            throw py::type_error(py::str("{}: a buffer of {} bytes ({}) does not hold six-byte values: its length "
                                         "is not a multiple of 6")
                                     .format(where, array.shape(0), describe(object))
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
        raise_not_six_bytes(where, object);
    }
    if (for_writing && !array.writeable()) {
        throw py::value_error(py::str("{}: the output is read-only").format(where).cast<std::string>());
    }
    return view;
}

}  // namespace real6_python
