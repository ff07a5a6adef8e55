// The array forms of the conversions between Real6 and double against the
// conversions of one value, which real6_double_test.cpp holds to the exact
// model: the same bytes, the same first fault and its index, nothing
// written where no value belongs, in every layout of the arrays, with the
// defining cases (support/real6_double_cases.h) at every place of a block
// and over drawn doubles. No model is needed, so this runs on every host,
// WebAssembly among them, and tests each host's vector loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__) && !defined(_WIN32)
#include <cpuid.h>
#endif

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include "long_run.h"
#include "real6_double_cases.h"
#include "real6_hex.h"

using namespace console_runtime;

namespace {

// An array of `count` elements of `size` bytes, `stride` bytes apart, in
// a buffer with room on both sides. Every byte the elements do not cover
// keeps the filler, so that a comparison of two buffers also sees a write
// where none belongs.
struct StridedBuffer {
    std::vector<std::uint8_t> bytes;
    std::ptrdiff_t first;  // the offset of element 0
    std::ptrdiff_t stride;

    StridedBuffer(std::size_t count, std::size_t size, std::ptrdiff_t step) : stride(step) {
        constexpr std::ptrdiff_t margin = 16;
        const std::ptrdiff_t span = (count == 0 ? 0 : static_cast<std::ptrdiff_t>(count - 1) * std::abs(step)) +
                                    static_cast<std::ptrdiff_t>(size);
        bytes.assign(static_cast<std::size_t>(span + 2 * margin), 0xA5);
        first = margin + (step < 0 ? static_cast<std::ptrdiff_t>(count - 1) * -step : 0);
    }
    std::uint8_t* at(std::size_t i) { return bytes.data() + first + static_cast<std::ptrdiff_t>(i) * stride; }
    std::uint8_t* start() { return at(0); }
};

struct ArrayLayout {
    std::ptrdiff_t double_stride;
    std::ptrdiff_t real_stride;
    const char* why;
};

// Adjacent elements, which the vector loop loads and stores whole; the
// fields of records; strides that leave every element unaligned; and
// arrays walked backwards.
constexpr ArrayLayout array_layouts[] = {
    {8, 6, "both adjacent"},
    {16, 6, "doubles in records, reals adjacent"},
    {8, 16, "doubles adjacent, reals in records"},
    {12, 7, "neither adjacent nor aligned"},
    {-8, -6, "both adjacent, backwards"},
    {8, -10, "reals backwards in records"},
};

// What reals_from_doubles must do, by the conversion of one value: write
// each value until the first that has no Real6, and give its bytes.
RealsFromDoubles reals_one_by_one(StridedBuffer& doubles, StridedBuffer& reals, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        double value = 0;
        std::memcpy(&value, doubles.at(i), sizeof value);
        const RealFromDouble result = real_from_double(value);
        if (result.status != DoubleStatus::converted) {
            RealsFromDoubles refused{i, result.status, {}};
            std::memcpy(refused.refused, doubles.at(i), sizeof refused.refused);
            return refused;
        }
        std::memcpy(reals.at(i), result.value.bytes, sizeof result.value.bytes);
    }
    return {count, DoubleStatus::converted, {}};
}

// Converts `values` in one layout both ways, the array form and one value
// at a time, and says how they differ ("" when they do not).
std::string from_doubles_difference(const std::vector<std::uint64_t>& values, const ArrayLayout& layout) {
    const std::size_t count = values.size();
    StridedBuffer doubles(count, 8, layout.double_stride);
    for (std::size_t i = 0; i < count; ++i) std::memcpy(doubles.at(i), &values[i], 8);
    StridedBuffer ours(count, 6, layout.real_stride);
    StridedBuffer expected = ours;
    const RealsFromDoubles got =
        reals_from_doubles(doubles.start(), layout.double_stride, ours.start(), layout.real_stride, count);
    const RealsFromDoubles wanted = reals_one_by_one(doubles, expected, count);
    if (got.converted != wanted.converted || got.status != wanted.status) {
        return "stopped at " + std::to_string(got.converted) + " with status " +
               std::to_string(static_cast<int>(got.status)) + ", not at " + std::to_string(wanted.converted) +
               " with status " + std::to_string(static_cast<int>(wanted.status));
    }
    if (std::memcmp(got.refused, wanted.refused, sizeof got.refused) != 0) {
        return "told of " + hex_of(got.refused, 8) + ", not of " + hex_of(wanted.refused, 8);
    }
    if (ours.bytes != expected.bytes) {
        for (std::size_t i = 0; i < ours.bytes.size(); ++i) {
            if (ours.bytes[i] != expected.bytes[i]) return "byte " + std::to_string(i) + " of the output differs";
        }
    }
    return "";
}

// The doubles where the conversion turns: the table's, and the bit
// patterns at the edges of the vector loop's one sum (an all-ones
// fraction that carries into the exponent field, at the top of the finite
// range and in an infinity's NaNs; the largest subnormal, which carries
// into the smallest normal exponent).
std::vector<std::uint64_t> edge_doubles() {
    std::vector<std::uint64_t> edges;
    for (const FromDoubleCase& c : from_double_cases) edges.push_back(std::bit_cast<std::uint64_t>(c.value));
    for (const std::uint64_t bits : {std::uint64_t{0x7FEF'FFFF'FFFF'FFFF}, std::uint64_t{0x7FF0'0000'0000'0001},
                                     std::uint64_t{0x7FFF'FFFF'FFFF'FFFF}, std::uint64_t{0xFFFF'FFFF'FFFF'FFFF},
                                     std::uint64_t{0xFFF8'0000'0000'0000}, std::uint64_t{0x000F'FFFF'FFFF'FFFF},
                                     std::uint64_t{0x0010'0000'0000'0000}, std::uint64_t{0x8000'0000'0000'0001}}) {
        edges.push_back(bits);
    }
    return edges;
}

// Each edge double at every place of arrays of 1 to 33 values (the
// vector loop takes blocks of eight; the rest is the one-value loop's)
// among plain values, in every layout: the same bytes, the same first
// fault and the same index. Two faults in one block: the first one counts.
TEST(RealArrays, FromDoublesAgreeWithOneValueAtEveryPlace) {
    const std::vector<std::uint64_t> edges = edge_doubles();
    for (const ArrayLayout& layout : array_layouts) {
        SCOPED_TRACE(layout.why);
        for (std::size_t count = 1; count <= 33; ++count) {
            std::vector<std::uint64_t> values(count);
            for (std::size_t i = 0; i < count; ++i)
                values[i] = std::bit_cast<std::uint64_t>(1.5 + static_cast<double>(i));
            ASSERT_EQ(from_doubles_difference(values, layout), "") << count << " plain values";
            for (std::size_t place = 0; place < count; ++place) {
                for (const std::uint64_t edge : edges) {
                    std::vector<std::uint64_t> with_edge = values;
                    with_edge[place] = edge;
                    ASSERT_EQ(from_doubles_difference(with_edge, layout), "")
                        << std::bit_cast<double>(edge) << " at " << place << " of " << count;
                }
            }
        }
        const std::uint64_t overflow = std::bit_cast<std::uint64_t>(0x1p127);
        const std::uint64_t not_a_number = 0x7FF8'0000'0000'0000;
        std::vector<std::uint64_t> values(16, std::bit_cast<std::uint64_t>(2.0));
        values[9] = overflow;
        values[11] = not_a_number;
        EXPECT_EQ(from_doubles_difference(values, layout), "");
        values[9] = not_a_number;
        values[11] = overflow;
        EXPECT_EQ(from_doubles_difference(values, layout), "");
    }
}

// The exact double of each value, whatever its layout: the table's values
// and random bytes, zeros with stray bytes among them.
TEST(RealArrays, ToDoublesAgreeWithOneValue) {
    std::mt19937_64 random(32);
    for (const ArrayLayout& layout : array_layouts) {
        SCOPED_TRACE(layout.why);
        for (std::size_t count = 0; count <= 40; ++count) {
            StridedBuffer reals(count, 6, layout.real_stride);
            for (std::size_t i = 0; i < count; ++i) {
                const auto pick = static_cast<std::size_t>(random() % (std::size(to_double_cases) + 1));
                Real6 x{};
                if (pick < std::size(to_double_cases)) {
                    x = from_hex(to_double_cases[pick].bytes);
                } else {
                    const std::uint64_t bits = random();
                    std::memcpy(x.bytes, &bits, sizeof x.bytes);
                }
                std::memcpy(reals.at(i), x.bytes, sizeof x.bytes);
            }
            StridedBuffer ours(count, 8, layout.double_stride);
            StridedBuffer expected = ours;
            reals_to_doubles(reals.start(), layout.real_stride, ours.start(), layout.double_stride, count);
            for (std::size_t i = 0; i < count; ++i) {
                Real6 x{};
                std::memcpy(x.bytes, reals.at(i), sizeof x.bytes);
                const double value = real_to_double(x);
                std::memcpy(expected.at(i), &value, sizeof value);
            }
            ASSERT_EQ(hex_of(ours.bytes.data(), ours.bytes.size()),
                      hex_of(expected.bytes.data(), expected.bytes.size()))
                << count << " values";
        }
    }
}

// The vector loop is taken wherever the processor has it, so that the
// tests above test it there, and a fault in the choice does not hide
// behind the one-value loop's right answers.
TEST(RealArrays, TakeTheVectorLoopWhereTheProcessorHasIt) {
#if defined(__x86_64__) && !defined(_WIN32)
    const ArrayLoop expected = __builtin_cpu_supports("avx2") ? ArrayLoop::vector : ArrayLoop::one_value;
#elif defined(__aarch64__) || defined(__wasm__)
    const ArrayLoop expected = ArrayLoop::vector;
#else
    const ArrayLoop expected = ArrayLoop::one_value;
#endif
    EXPECT_EQ(array_loop(), expected);
}

#if defined(__x86_64__) && !defined(_WIN32)
// Whether the upper halves of the vector registers are in use (XINUSE bit
// 2, from XGETBV 1), or nothing where the processor cannot say.
std::optional<bool> upper_halves_in_use() {
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) == 0 || (eax & 0x4) == 0) return std::nullopt;
    unsigned low = 0;
    unsigned high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (low & 0x4) != 0;
}
#endif

// Code compiled for the SSE encodings runs slower after AVX2 code that
// leaves the vector registers' upper halves in use: the array forms clear
// them on their way out, on every path.
TEST(RealArrays, LeaveTheVectorRegistersUpperHalvesClean) {
#if defined(__x86_64__) && !defined(_WIN32)
    if (array_loop() != ArrayLoop::vector) GTEST_SKIP() << "the processor has no AVX2";
    if (!upper_halves_in_use().has_value()) GTEST_SKIP() << "the processor does not tell which state is in use";
    std::uint64_t doubles[20] = {};
    std::uint8_t reals[20 * 6] = {};
    for (std::size_t i = 0; i < 20; ++i) doubles[i] = std::bit_cast<std::uint64_t>(1.0 + static_cast<double>(i));
    for (const std::size_t count : {std::size_t{16}, std::size_t{20}}) {
        for (const std::ptrdiff_t stride : {std::ptrdiff_t{8}, std::ptrdiff_t{-8}}) {
            const std::uint64_t* first = stride > 0 ? doubles : doubles + count - 1;
            std::uint8_t* reals_first = stride > 0 ? reals : reals + (count - 1) * 6;
            const std::ptrdiff_t real_stride = stride > 0 ? 6 : -6;
            reals_from_doubles(first, stride, reals_first, real_stride, count);
            EXPECT_FALSE(*upper_halves_in_use()) << "reals_from_doubles of " << count << ", stride " << stride;
            reals_to_doubles(reals_first, real_stride, doubles, 8, count);
            EXPECT_FALSE(*upper_halves_in_use()) << "reals_to_doubles of " << count << ", stride " << stride;
        }
    }
    doubles[3] = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    EXPECT_EQ(reals_from_doubles(doubles, 8, reals, 6, 16).converted, 3U);
    EXPECT_FALSE(*upper_halves_in_use()) << "reals_from_doubles stopped at a fault";
#else
    GTEST_SKIP() << "no AVX2 loop on this host";
#endif
}

// 10^8 drawn doubles, in arrays of 4096: any bits; doubles of the Real6
// range; and those whose dropped bits are at, just below or just above a
// tie, or whose kept bits are all ones. After a fault the conversion goes
// on from the next value. The counters show that the draws reach every
// path. The six-byte values of the same bits go to doubles beside them.
TEST(RealArrays, AgreeWithOneValueOnDrawnDoubles) {
    constexpr std::size_t total = 100'000'000;
    constexpr std::size_t array_size = 4096;
    std::mt19937_64 random(3232);
    LongRun run("RealArrays.AgreeWithOneValueOnDrawnDoubles", total / array_size);
    std::vector<std::uint64_t> doubles(array_size);
    std::vector<std::uint8_t> reals(array_size * 6);
    std::vector<std::uint8_t> expected_reals(array_size * 6);
    std::vector<std::uint64_t> back(array_size);
    std::size_t counts[3] = {};  // converted, overflow, not finite
    std::size_t zeros = 0;
    std::size_t ties = 0;
    for (std::size_t array = 0; array < total / array_size; ++array) {
        for (std::uint64_t& bits : doubles) {
            const std::uint64_t drawn = random();
            const std::uint64_t sign = drawn & (std::uint64_t{1} << 63);
            const std::uint64_t exponent = exponent_offset - 3 + (drawn >> 40) % 264;
            switch (drawn % 4) {
            case 0: bits = random(); break;
            case 1: bits = sign | exponent << 52 | (random() >> 12); break;
            case 2: {
                const std::uint64_t dropped = 0x1000 + (drawn >> 20) % 3 - 1;
                bits = sign | exponent << 52 | (random() >> 25 << 13) | dropped;
                ties += dropped == 0x1000 ? 1U : 0U;
                break;
            }
            default: bits = sign | exponent << 52 | 0xF'FFFF'FFFF'F000 | (drawn >> 8 & 0xFFF); break;
            }
        }
        std::fill(reals.begin(), reals.end(), 0xA5);
        std::fill(expected_reals.begin(), expected_reals.end(), 0xA5);
        std::size_t at = 0;
        while (at < array_size) {
            const RealsFromDoubles got = reals_from_doubles(&doubles[at], 8, &reals[at * 6], 6, array_size - at);
            std::size_t end = at;
            DoubleStatus status = DoubleStatus::converted;
            for (; end < array_size; ++end) {
                const RealFromDouble one = real_from_double(std::bit_cast<double>(doubles[end]));
                status = one.status;
                if (status != DoubleStatus::converted) break;
                std::memcpy(&expected_reals[end * 6], one.value.bytes, 6);
                zeros += real_is_zero(one.value) ? 1U : 0U;
            }
            ASSERT_EQ(at + got.converted, end) << "array " << array;
            ASSERT_EQ(got.status, status) << "array " << array << ", value " << end;
            if (end < array_size) {
                ASSERT_EQ(std::memcmp(got.refused, &doubles[end], 8), 0) << "array " << array << ", value " << end;
            }
            counts[static_cast<int>(DoubleStatus::converted)] += end - at;
            if (end < array_size) ++counts[static_cast<int>(status)];
            at = end + 1;
        }
        ASSERT_EQ(reals, expected_reals) << "array " << array;

        // The same bits as six-byte values: any bytes, zeros with stray
        // bytes among them.
        reals_to_doubles(doubles.data(), 8, back.data(), 8, array_size);
        for (std::size_t i = 0; i < array_size; ++i) {
            Real6 x{};
            std::memcpy(x.bytes, &doubles[i], sizeof x.bytes);
            ASSERT_EQ(back[i], std::bit_cast<std::uint64_t>(real_to_double(x))) << "array " << array << ", value " << i;
        }
        run.done(array + 1);
    }
    EXPECT_GT(counts[static_cast<int>(DoubleStatus::converted)], total / 2);
    EXPECT_GT(counts[static_cast<int>(DoubleStatus::overflow)], total / 100);
    EXPECT_GT(counts[static_cast<int>(DoubleStatus::not_finite)], total / 10000);
    EXPECT_GT(zeros, total / 1000);
    EXPECT_GT(ties, total / 100);
}

}  // namespace
