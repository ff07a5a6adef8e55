// Real6 and the host's double: the two conversions that a program reading
// or writing data files that hold six-byte reals needs. Every Real6 is
// exactly a double (40 significant bits against 53, exponents 2^-128 to
// 2^127 well inside the double's range), so one direction is exact and the
// other rounds once. Both work on the bit fields alone: no floating-point
// operation, no library call. They are inline, as the arithmetic is, on
// the steps of detail/real6_double_form.h: a loop over an array of values
// runs without a call a value. The array forms at the end convert a whole
// array in one call, several values a step where the processor can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <console_runtime/detail/real6_double_form.h>
#include <console_runtime/detail/real6_word.h>
#include <console_runtime/real6.h>

namespace console_runtime {

// The exact value of x. A value whose exponent byte is 0 is zero whatever
// its other bytes hold, and gives +0.0: a sign bit left on a zero in a
// data file is not a negative zero, which Real6 does not have.
[[gnu::always_inline]] inline double real_to_double(Real6 x) { return detail::double_of_word(real_load(x).word); }

enum class DoubleStatus : std::uint8_t {
    converted,   // the value is the Real6 nearest to the double
    overflow,    // the rounded magnitude reaches 2^127
    not_finite,  // an infinity or a NaN
};

// The status form: the value, and whether the double had a Real6 at all.
// Unless the status is `converted`, the value is zero. The spare byte,
// always 0, makes the record eight bytes, one word, which
// real_from_double builds in a register; a record of seven bytes GCC
// builds byte by byte in memory and reloads as words, a store-forwarding
// stall on every value.
struct RealFromDouble {
    Real6 value;
    DoubleStatus status;
    std::uint8_t spare = 0;
};

static_assert(sizeof(RealFromDouble) == 8);

// The Real6 nearest to d, a tie rounding away from zero, as the arithmetic
// rounds. A magnitude that rounds to less than 2^-128 becomes zero, as a
// product's underflow does; so do -0.0 and every subnormal double. Zero is
// always all six bytes 0.
//
// (detail::double_record gives the Real6's word with the status's number
// above it.)
static_assert(static_cast<int>(DoubleStatus::converted) == detail::double_converted &&
              static_cast<int>(DoubleStatus::overflow) == detail::double_overflow &&
              static_cast<int>(DoubleStatus::not_finite) == detail::double_not_finite);

[[gnu::always_inline]] inline RealFromDouble real_from_double(double d) {
    const std::uint64_t record = detail::double_record(d);
    if constexpr (detail::host_is_little_endian) {
        // On a little-endian host the record's bytes are those of a
        // RealFromDouble. (It is trivially copyable; the spare byte's
        // initialiser makes GCC take it for a class that memcpy would
        // bypass.)
        RealFromDouble result;
        std::memcpy(static_cast<void*>(&result), &record, sizeof result);
        return result;
    } else {
        return {real_store({record & detail::word_field}),
                static_cast<DoubleStatus>(record >> detail::double_status_shift)};
    }
}

// ---- Arrays ----

// The array forms give every value the bytes that the conversions above
// give it. An array is its first element's address and the distance in
// bytes from one element to the next, which may be negative, or not a
// multiple of the element's size: doubles need no alignment, and six-byte
// values may be a field of larger records. A double is read and written
// as its eight bytes in the host's order, a Real6 as its six. The two
// arrays of a call must not overlap. A call touches no byte outside the
// span from its first element to its last, and writes none between the
// elements; it may read some there.

// How far reals_from_doubles got: the count of values written, which is
// also the index of the first value that has no Real6 (the count given
// when every value had one), that value's status (`converted` when there
// is none) and its eight bytes as the conversion read them (zeros when
// there is none), so that a caller whose array another thread may write
// tells of the value that was refused, not of what lies there now.
struct RealsFromDoubles {
    std::size_t converted;
    DoubleStatus status;
    std::uint8_t refused[8];
};

// The Real6 nearest to each of `count` doubles, as real_from_double
// rounds. The values before the first double that has no Real6 (an
// overflow or not finite) are written; nothing at that index or after it
// is.
RealsFromDoubles reals_from_doubles(const void* doubles, std::ptrdiff_t double_stride, void* reals,
                                    std::ptrdiff_t real_stride, std::size_t count);

// The exact double of each of `count` Real6, as real_to_double gives it.
void reals_to_doubles(const void* reals, std::ptrdiff_t real_stride, void* doubles, std::ptrdiff_t double_stride,
                      std::size_t count);

// The loop that the array forms take on this processor: one value a step,
// or several in the integer vector registers (AVX2 on x86-64, chosen when
// the processor and the system support it; NEON on aarch64; simd128 on
// WebAssembly, which a module that calls them then needs). Both give the
// same bytes; a block of values that holds a double without a Real6 is
// converted one value a step, so that the first such value and its index
// are those of the one-value loop.
enum class ArrayLoop : std::uint8_t { one_value, vector };

ArrayLoop array_loop();

}  // namespace console_runtime
