// The array forms of Real6 and double against the conversions of one
// value. The first byte picks the strides of the two arrays, the next
// one how many of the input's values the call takes; the rest are the
// values, eight bytes a double and, for the other direction, six bytes a
// Real6. The array form must write the same bytes, stop at the same first
// fault with the same status and the bytes of the refused double, and
// write nothing at or after it, nor outside its elements.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include "fuzz_support.h"

using namespace console_runtime;

namespace {

// The strides the first byte picks from: adjacent, fields of records,
// unaligned, backwards.
constexpr std::ptrdiff_t double_strides[] = {8, 16, 12, -8};
constexpr std::ptrdiff_t real_strides[] = {6, 16, 7, -6};

constexpr std::ptrdiff_t margin = 16;
constexpr std::uint8_t filler = 0x5A;

// A buffer for `count` elements of `size` bytes `stride` apart, filled,
// with a margin on each side; `first` is the offset of element 0.
struct Strided {
    std::vector<std::uint8_t> bytes;
    std::ptrdiff_t first;
    std::ptrdiff_t stride;

    Strided(std::size_t count, std::ptrdiff_t size, std::ptrdiff_t step) : stride(step) {
        const std::ptrdiff_t reach =
            count == 0 ? 0 : static_cast<std::ptrdiff_t>(count - 1) * (step < 0 ? -step : step);
        bytes.assign(static_cast<std::size_t>(reach + size + 2 * margin), filler);
        first = margin + (step < 0 ? reach : 0);
    }
    std::uint8_t* at(std::size_t i) { return bytes.data() + first + static_cast<std::ptrdiff_t>(i) * stride; }
};

void check_from_doubles(const std::uint8_t* data, std::size_t count, std::ptrdiff_t double_stride,
                        std::ptrdiff_t real_stride) {
    Strided doubles(count, 8, double_stride);
    for (std::size_t i = 0; i < count; ++i) std::memcpy(doubles.at(i), data + 8 * i, 8);
    Strided ours(count, 6, real_stride);
    Strided expected = ours;
    const RealsFromDoubles got = reals_from_doubles(doubles.at(0), double_stride, ours.at(0), real_stride, count);
    std::size_t converted = 0;
    DoubleStatus status = DoubleStatus::converted;
    for (; converted < count; ++converted) {
        double value = 0;
        std::memcpy(&value, doubles.at(converted), sizeof value);
        const RealFromDouble one = real_from_double(value);
        status = one.status;
        if (status != DoubleStatus::converted) break;
        std::memcpy(expected.at(converted), one.value.bytes, sizeof one.value.bytes);
    }
    const std::uint8_t none[8] = {};
    const std::uint8_t* const refused = converted < count ? doubles.at(converted) : none;
    FUZZ_CHECK(std::memcmp(got.refused, refused, sizeof got.refused) == 0,
               "told of " + hex_of(got.refused, 8) + " for " + hex_of(refused, 8));
    FUZZ_CHECK(got.converted == converted && got.status == status,
               "stopped at " + std::to_string(got.converted) + " with status " +
                   std::to_string(static_cast<int>(got.status)) + ", one value a step at " + std::to_string(converted) +
                   " with " + std::to_string(static_cast<int>(status)));
    FUZZ_CHECK(ours.bytes == expected.bytes,
               "the reals written differ: " + hex_of(ours.bytes.data(), ours.bytes.size(), " ") + " against " +
                   hex_of(expected.bytes.data(), expected.bytes.size(), " "));
}

void check_to_doubles(const std::uint8_t* data, std::size_t count, std::ptrdiff_t real_stride,
                      std::ptrdiff_t double_stride) {
    Strided reals(count, 6, real_stride);
    for (std::size_t i = 0; i < count; ++i) std::memcpy(reals.at(i), data + 6 * i, 6);
    Strided ours(count, 8, double_stride);
    Strided expected = ours;
    reals_to_doubles(reals.at(0), real_stride, ours.at(0), double_stride, count);
    for (std::size_t i = 0; i < count; ++i) {
        Real6 x{};
        std::memcpy(x.bytes, reals.at(i), sizeof x.bytes);
        const double value = real_to_double(x);
        std::memcpy(expected.at(i), &value, sizeof value);
    }
    FUZZ_CHECK(ours.bytes == expected.bytes,
               "the doubles written differ: " + hex_of(ours.bytes.data(), ours.bytes.size(), " ") + " against " +
                   hex_of(expected.bytes.data(), expected.bytes.size(), " "));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FieldReader fields{data, size};
    const std::uint8_t layout = fields.byte();
    const std::uint8_t taken = fields.byte();
    const std::uint8_t* const values = fields.rest();
    const std::size_t bytes = fields.rest_size();
    const std::ptrdiff_t double_stride = double_strides[layout & 3];
    const std::ptrdiff_t real_stride = real_strides[layout >> 2 & 3];
    // All of the input's values, or fewer, so that the tail of a block is
    // reached at every length.
    const auto count_of = [taken](std::size_t whole) { return taken == 0 ? whole : whole < taken ? whole : taken; };
    check_from_doubles(values, count_of(bytes / 8), double_stride, real_stride);
    check_to_doubles(values, count_of(bytes / 6), real_stride, double_stride);
    return 0;
}
