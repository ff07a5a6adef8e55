// Six-byte values in memory, wherever a caller keeps them: a V6 or S6
// array (real6.dtype is V6), a uint8 array whose last axis is 6, or a
// buffer of bytes; and the loads and stores of one value there.
#pragma once

#include <pybind11/numpy.h>

#include <cstring>
#include <type_traits>

#include <console_runtime/real6.h>

#include "numpy_arrays.h"
#include "strided_walk.h"

namespace real6_python {

using console_runtime::Real6;

constexpr Size value_bytes = sizeof(Real6);

// real6.dtype: six bytes with no fields, which numpy copies and slices
// but does no arithmetic on.
py::dtype real6_dtype();

// `layout` and `strides` are those of the values; `byte_step` is the
// distance between the bytes of one value (1 but in a uint8 array whose
// last axis is strided).
struct SixByteView {
    py::array array;  // holds the memory
    Layout layout;
    Strides strides;
    Size byte_step = 1;
};

// The values that `object` holds, or a TypeError naming what it is, a
// ValueError for a read-only one when they are to be written. `where`
// begins each message. A numpy scalar of six bytes is one value of shape
// (), never an output; a buffer that is not an array is read by its
// bytes, one value every 6 whatever its items; masked arrays are refused.
SixByteView six_byte_view(py::handle object, const char* where, bool for_writing);

// The bytes of one value in memory: next to each other, or `step` apart.
// The loops are compiled for both, so that adjacent bytes move as one
// word.
struct BytesApart {
    Size step;
};
struct BytesAdjacent {};

constexpr Size byte_offset(BytesApart bytes, Size i) { return i * bytes.step; }

template <typename Bytes>
Real6 load_value(const char* at, Bytes bytes) {
    Real6 value;
    if constexpr (std::is_same_v<Bytes, BytesAdjacent>) {
        std::memcpy(value.bytes, at, value_bytes);
    } else {
        for (Size i = 0; i < value_bytes; ++i) value.bytes[i] = static_cast<std::uint8_t>(at[byte_offset(bytes, i)]);
    }
    return value;
}

template <typename Bytes>
void store_value(char* at, Bytes bytes, const Real6& value) {
    if constexpr (std::is_same_v<Bytes, BytesAdjacent>) {
        std::memcpy(at, value.bytes, value_bytes);
    } else {
        for (Size i = 0; i < value_bytes; ++i) at[byte_offset(bytes, i)] = static_cast<char>(value.bytes[i]);
    }
}

// Calls work(bytes) with the layout of a view's bytes.
template <typename Work>
auto with_bytes(Size byte_step, Work work) {
    if (byte_step == 1) return work(BytesAdjacent{});
    return work(BytesApart{byte_step});
}

}  // namespace real6_python
