// The Python extension real6._real6: what Python sees of it, its names,
// arguments and docstrings. The conversions are in src/ (conversions.h),
// each over the walk of strided_walk.h and the six-byte view of
// six_byte_view.h.

#include <pybind11/pybind11.h>

#include "src/conversions.h"
#include "src/six_byte_view.h"

namespace py = pybind11;

// Binds four conversions and a dtype to Python names and does no conversion itself: pybind11's
// casters hand each call straight to the C++ function. Array arguments are declared py::object, so
// lists, buffers and None all get through, and the functions decide what to refuse. They are
// entered with the GIL held, since they make Python calls before and after their loops, and
// release it themselves around those.
PYBIND11_MODULE(_real6, module) {
    module.doc() = "The compiled part of real6; import real6 instead.";
    // Evaluated once, at import. from_double calls the same real6_dtype() for the arrays it
    // allocates.
    module.attr("dtype") = real6_python::real6_dtype();
    // The return type is py::array, so one value of shape () gives a 0-dimensional array, not a
    // Python float.
    module.def("to_double", &real6_python::to_double, py::arg("a"), R"doc(Convert six-byte reals to float64, exactly.

a holds the values where they lie, read in place whatever their strides:
an array of real6.dtype (V6) or S6, such as the field of a structured
array, or one element of one (a numpy scalar, one value of shape ()); a
uint8 array whose last axis is 6; or a bytes-like object (bytes,
bytearray, memoryview, mmap, array.array) whose length is a multiple of 6,
read by its bytes whatever its items. The result is a new float64 array of
the values' shape (for a bytes-like object, one value every 6 bytes).
Every six-byte real is exactly a double, so nothing rounds; a value whose
exponent byte is 0 is 0.0 whatever its other bytes.

Raises TypeError for anything else, naming what it got, and for a masked
array, whose mask a six-byte value cannot carry.
)doc");
    // errors is checked before x and out, so a misspelt policy leaves out untouched. For x = [1.0,
    // inf, 2.0], "raise" writes element 0 and stops at index 1, the rest of out keeping its old
    // bytes; "mask" gives 1.0, 0, 2.0 with mask False, True, False. If out may share memory with
    // x, x is copied first.
    module.def("from_double", &real6_python::from_double, py::arg("x"), py::kw_only(), py::arg("out") = py::none(),
               py::arg("errors") = "raise", R"doc(Convert numbers to six-byte reals, rounded as the run time rounds.

x is an array of float64, float32 or float16, or of integers (any
array-like is taken through numpy.asarray). Each value becomes the nearest
six-byte real, a tie rounding away from zero; a magnitude below the
smallest six-byte real (about 2.9E-39) becomes 0, as does -0.0. 64-bit
integers must be exactly doubles; other integers always are.

The result is a new array of real6.dtype of x's shape, or, when out is
given, out itself: a writable array or buffer of six-byte values of x's
shape, such as the field of a structured array, written in place (a numpy
scalar is a copy, never an out).

errors="raise" (the default): the first value in C order that is not
finite raises ValueError, the first that lies beyond the largest six-byte
real (about 1.7E38) raises OverflowError; the message names its index,
which is also the exception's `index` attribute. Every value before it is
written, nothing at it or after it.

errors="mask": no exception for values; every such value is written as 0
and the result is the pair (values, mask), mask a bool array of x's shape
that is True at those values.

Raises TypeError for an input of other types, a masked array (its mask
would be lost), an out of another shape or type, or errors not a str;
ValueError for a read-only out.
)doc");
    // width and decimals are long long, wider than the documented range, so 40000 passes
    // pybind11's caster and is left to format. Both may be positional: format(a, 12) asks for 12 -
    // 6 = 6 significant digits in exponent form.
    module.def("format", &real6_python::format, py::arg("a"), py::arg("width") = 17, py::arg("decimals") = -1,
               R"doc(Write six-byte reals as the run time writes them.

a holds six-byte values as to_double takes them. Each becomes the field
that the run time's write_real writes: right-aligned with blanks in at
least width characters, with `decimals` decimals (at most 11) when
decimals is 0 or more, or in exponent form with width - 6 significant
digits (2 to 11) when it is negative. The defaults give the widest
exponent form, 17 characters with 11 digits, as `real6 decode` writes.
width and decimals lie between -32768 and 32767.

The result is a str array of the values' shape, as wide as the longest
field. Each value is read once, so that a value another thread changes
meanwhile gives its old field or its new one. MemoryError comes before
any work when the result cannot hold width characters a value.

Raises TypeError as to_double does.
)doc");
    // errors is keyword-only, so parse("1", "2") is a TypeError and the second text is not taken
    // as a policy.
    module.def("parse", &real6_python::parse, py::arg("strings"), py::kw_only(), py::arg("errors") = "raise",
               R"doc(Read numbers as the run time reads them.

strings is a str or bytes, or an array (or array-like) of them. Each text
is one number in the run time's syntax, for example "2.5", "-.5", "1E3"
or "1e+$A": characters up to 0x20 (blanks, tabs, line ends, NUL) before
and after it are dropped, and what remains is the number, one token of 1
to 64 characters above 0x20 and below 0x80, read as `real6 parse` reads
its token. (DEL, 0x7F, is above 0x20: a text that ends in one is not a
number.) The result is an array of real6.dtype of the texts' shape
(0-dimensional for one text).

errors="raise" (the default): the first text in C order that is not a
number of that form or lies beyond the six-byte range raises ValueError
naming its index, also the exception's `index` attribute.
errors="mask": such texts give 0, and the result is the pair (values,
mask), mask True at them.

Raises TypeError for anything but str or bytes texts, for a masked array,
and for errors not a str.
)doc");
}
