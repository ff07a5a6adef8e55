// The array forms of real6_double.h. The loop of one value a step calls
// the inline conversions in turn. The vector loop works the same steps on
// four values a vector and eight a step, in the compiler's generic vector
// types (no intrinsics header, which would reach the system): AVX2 on
// x86-64, in functions compiled for it alone and taken only when the
// processor has it, so that the rest of the run time keeps the build's
// flags; NEON, which every aarch64 processor has, on aarch64; WebAssembly's
// 128-bit SIMD (simd128) on WebAssembly, also in functions compiled for it
// alone. A WebAssembly engine without simd128 refuses a whole module that
// holds one of its instructions, taken or not, so there is no choice at
// run time there: every module that converts arrays needs simd128, which
// every current engine has (Node, Chromium, Firefox, Safari since 16.4),
// and a module that does not (the programs) holds none. Every other host,
// big-endian ones and Windows among them, has the loop of one value a
// step only.
//
// From double to Real6, without a branch a value: the magnitude's bits
// plus half of the last place kept carry into the exponent field exactly
// when the rounded significand reaches 2^40, and leave the kept fraction
// bits 0 then, so the rounded fraction and exponent are read off one sum.
// An exponent byte of 0 or less is a zero (zeros and subnormal doubles
// among them); one of 256 or more an overflow or, from a biased exponent
// of 2047, an infinity or a NaN. A block of eight that holds an overflow,
// an infinity or a NaN is converted again a value a step from the bits
// already read, so that each value is read once and the first fault, its
// kind and its index are those of the one-value loop.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <console_runtime/real6_double.h>

namespace console_runtime {

namespace {

using Byte = std::uint8_t;

constexpr std::ptrdiff_t double_bytes = 8;

template <typename Element>
Element* element(Element* first, std::ptrdiff_t stride, std::size_t index) {
    return first + static_cast<std::ptrdiff_t>(index) * stride;
}

// ---- One value a step ----

[[gnu::always_inline]] inline DoubleStatus convert_double(const Byte* double_at, Byte* real_at) {
    double number = 0;
    std::memcpy(&number, double_at, sizeof number);
    const RealFromDouble result = real_from_double(number);
    if (result.status == DoubleStatus::converted) std::memcpy(real_at, result.value.bytes, sizeof result.value.bytes);
    return result.status;
}

// The value at `index` refused with `status`; `number` is its bytes as read.
RealsFromDoubles refusal(std::size_t index, DoubleStatus status, const Byte* number) {
    RealsFromDoubles refused{index, status, {}};
    std::memcpy(refused.refused, number, sizeof refused.refused);
    return refused;
}

RealsFromDoubles from_doubles_one_by_one(const Byte* doubles, std::ptrdiff_t double_stride, Byte* reals,
                                         std::ptrdiff_t real_stride, std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < count; ++i) {
        // A copy, so that the bytes told of are those converted.
        Byte number[double_bytes];
        std::memcpy(number, element(doubles, double_stride, i), sizeof number);
        const DoubleStatus status = convert_double(number, element(reals, real_stride, i));
        if (status != DoubleStatus::converted) return refusal(i, status, number);
    }
    return {count, DoubleStatus::converted, {}};
}

void to_doubles_one_by_one(const Byte* reals, std::ptrdiff_t real_stride, Byte* doubles, std::ptrdiff_t double_stride,
                           std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < count; ++i) {
        Real6 value{};
        std::memcpy(value.bytes, element(reals, real_stride, i), sizeof value.bytes);
        const double number = real_to_double(value);
        std::memcpy(element(doubles, double_stride, i), &number, sizeof number);
    }
}

// ---- The vector loop ----

#if defined(__x86_64__) && !defined(_WIN32)
#define CONSOLE_RUNTIME_VECTOR_LOOP 1
#define VECTOR_CODE [[gnu::target("avx2"), gnu::always_inline]] inline
#define VECTOR_LOOP [[gnu::target("avx2")]]
#elif defined(__aarch64__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define CONSOLE_RUNTIME_VECTOR_LOOP 1
#define VECTOR_CODE [[gnu::always_inline]] inline
#define VECTOR_LOOP
#elif defined(__wasm__)
// The 32-byte vectors are pairs of simd128 registers.
#define CONSOLE_RUNTIME_VECTOR_LOOP 1
#define VECTOR_CODE [[gnu::target("simd128"), gnu::always_inline]] inline
#define VECTOR_LOOP [[gnu::target("simd128")]]
#else
#define CONSOLE_RUNTIME_VECTOR_LOOP 0
#endif

#if CONSOLE_RUNTIME_VECTOR_LOOP

// Four 64-bit lanes, and the same 32 bytes as bytes. A comparison gives
// signed lanes, all ones where it holds.
using Lanes = std::uint64_t __attribute__((vector_size(32)));
using SignedLanes = std::int64_t __attribute__((vector_size(32)));
using LaneBytes = std::uint8_t __attribute__((vector_size(32)));
using Pieces = std::uint32_t __attribute__((vector_size(32)));
using HalfPieces = std::uint32_t __attribute__((vector_size(16)));
using HalfBytes = std::uint8_t __attribute__((vector_size(16)));

constexpr std::ptrdiff_t real_bytes = sizeof(Real6);
constexpr std::size_t lanes = 4;
constexpr std::size_t block = 2 * lanes;

VECTOR_CODE std::uint64_t load_bits(const Byte* at) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, at, sizeof bits);
    return bits;
}

VECTOR_CODE std::uint64_t load_word(const Byte* at) {
    Real6 value{};
    std::memcpy(value.bytes, at, sizeof value.bytes);
    return real_load(value).word;
}

template <bool adjacent>
VECTOR_CODE Lanes load_doubles(const Byte* first, std::ptrdiff_t stride, std::size_t index) {
    Lanes bits;
    if constexpr (adjacent) {
        std::memcpy(&bits, element(first, double_bytes, index), sizeof bits);
    } else {
        bits = Lanes{load_bits(element(first, stride, index)), load_bits(element(first, stride, index + 1)),
                     load_bits(element(first, stride, index + 2)), load_bits(element(first, stride, index + 3))};
    }
    return bits;
}

template <bool adjacent>
VECTOR_CODE void store_doubles(Lanes bits, Byte* first, std::ptrdiff_t stride, std::size_t index) {
    if constexpr (adjacent) {
        std::memcpy(element(first, double_bytes, index), &bits, sizeof bits);
    } else {
        for (std::size_t k = 0; k < lanes; ++k) {
            const std::uint64_t lane = bits[k];
            std::memcpy(element(first, stride, index + k), &lane, sizeof lane);
        }
    }
}

// Four Real6 words, from six bytes each. Adjacent ones are 24 bytes,
// read as two overlapping 16-byte pieces, bytes 0 to 15 and 8 to 23, one
// in each half of a vector: each half then holds two whole values, which
// move to a lane each.
template <bool adjacent>
VECTOR_CODE Lanes load_words(const Byte* first, std::ptrdiff_t stride, std::size_t index) {
    if constexpr (adjacent) {
        const Byte* const at = element(first, real_bytes, index);
        HalfBytes front;
        HalfBytes back;
        std::memcpy(&front, at, sizeof front);
        std::memcpy(&back, at + real_bytes * lanes - sizeof back, sizeof back);
        const LaneBytes both =
            __builtin_shufflevector(front, back, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        const LaneBytes zero{};
        return reinterpret_cast<Lanes>(__builtin_shufflevector(both, zero, 0, 1, 2, 3, 4, 5, 32, 32, 6, 7, 8, 9, 10, 11,
                                                               32, 32, 20, 21, 22, 23, 24, 25, 32, 32, 26, 27, 28, 29,
                                                               30, 31, 32, 32));
    } else {
        return Lanes{load_word(element(first, stride, index)), load_word(element(first, stride, index + 1)),
                     load_word(element(first, stride, index + 2)), load_word(element(first, stride, index + 3))};
    }
}

// Four words of values at least eight bytes apart, upwards, none the
// array's last: each is read as eight bytes, its own six and two that lie
// before the next value, in bits 48 to 63, which doubles_of_words does
// not look at.
VECTOR_CODE Lanes load_spaced_words(const Byte* first, std::ptrdiff_t stride, std::size_t index) {
    return Lanes{load_bits(element(first, stride, index)), load_bits(element(first, stride, index + 1)),
                 load_bits(element(first, stride, index + 2)), load_bits(element(first, stride, index + 3))};
}

// Each lane's six bytes moved down to follow those of the lane before it
// in the same half of the vector: the first three 32-bit pieces of each
// half hold its two values.
VECTOR_CODE Pieces pieces_in_halves(Lanes words) {
    const auto bytes = reinterpret_cast<LaneBytes>(words);
    return reinterpret_cast<Pieces>(__builtin_shufflevector(bytes, bytes, 0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1,
                                                            -1, -1, -1, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 29,
                                                            -1, -1, -1, -1));
}

// Eight words stored as six bytes each. Adjacent ones are 48 bytes, one
// store of 32 and one of 16: each lane's six bytes are moved to the
// bottom of its half first, then the halves' twelve bytes (three 32-bit
// pieces each) together.
template <bool adjacent>
VECTOR_CODE void store_words(Lanes low, Lanes high, Byte* first, std::ptrdiff_t stride, std::size_t index) {
    if constexpr (adjacent) {
        const Pieces low_pieces = pieces_in_halves(low);
        const Pieces high_pieces = pieces_in_halves(high);
        const Pieces front = __builtin_shufflevector(low_pieces, high_pieces, 0, 1, 2, 4, 5, 6, 8, 9);
        const HalfPieces back = __builtin_shufflevector(high_pieces, high_pieces, 2, 4, 5, 6);
        Byte* const at = element(first, real_bytes, index);
        std::memcpy(at, &front, sizeof front);
        std::memcpy(at + sizeof front, &back, sizeof back);
    } else {
        for (std::size_t k = 0; k < block; ++k) {
            const Real6 value = real_store({k < lanes ? low[k] : high[k - lanes]});
            std::memcpy(element(first, stride, index + k), value.bytes, sizeof value.bytes);
        }
    }
}

// The words of four doubles, and in `beyond` all ones in each lane whose
// double has no Real6 (the word there is meaningless).
VECTOR_CODE Lanes words_of_doubles(Lanes bits, SignedLanes& beyond) {
    const Lanes rounded = (bits & ~detail::double_sign_bit) + detail::double_half_last_place;
    const auto exponent =
        reinterpret_cast<SignedLanes>(rounded >> detail::double_fraction_bits) - detail::double_exponent_offset;
    // The fraction's kept bits, 13 to 51, move to 8 to 46.
    const Lanes fraction = rounded >> (detail::double_fraction_shift - 8) & detail::fraction_field;
    const Lanes sign = bits >> detail::double_sign_shift & detail::sign_bit;
#if defined(__wasm__)
    // simd128 compares 64-bit lanes as signed numbers only, and clang, which
    // sees that these exponents come from a shift and are not negative,
    // would compare them as unsigned numbers, lane by lane in scalar code.
    // So `beyond` is the sign of a difference, spread over the lane, and
    // the range is judged on the exponent of an arithmetic shift, which
    // clang cannot tell is not negative: it is the same exponent but where
    // the rounding carried into the top bit, which only a NaN's does, and
    // that lane is beyond anyway.
    beyond = ~((exponent - detail::exponent_limit) >> 63);
    const auto in_range = reinterpret_cast<Lanes>(
        (reinterpret_cast<SignedLanes>(rounded) >> detail::double_fraction_bits) - detail::double_exponent_offset > 0);
#else
    beyond = exponent >= detail::exponent_limit;
    const auto in_range = reinterpret_cast<Lanes>(exponent > 0);
#endif
    return (reinterpret_cast<Lanes>(exponent) | fraction | sign) & in_range;
}

// The double of four words, as detail::double_of_word makes it.
VECTOR_CODE Lanes doubles_of_words(Lanes words) {
    const Lanes exponent = words & detail::exponent_field;
    const auto zero = reinterpret_cast<Lanes>(exponent == 0);
    const Lanes bits = (words & detail::sign_bit) << detail::double_sign_shift |
                       (exponent + static_cast<std::uint64_t>(detail::double_exponent_offset))
                           << detail::double_fraction_bits |
                       (words & detail::fraction_field) << (detail::double_fraction_shift - 8);
    return bits & ~zero;
}

VECTOR_CODE bool any_lane(SignedLanes mask) {
#if defined(__x86_64__)
    // One vptest, where the lanes one by one take seven instructions.
    using Quadwords = long long __attribute__((vector_size(32)));  // NOLINT(google-runtime-int): the builtin's type
    const auto quadwords = reinterpret_cast<Quadwords>(mask);
    return __builtin_ia32_ptestz256(quadwords, quadwords) == 0;
#elif defined(__wasm__)
    // One v128.any_true of the halves together, where the lanes one by one
    // take four extractions and three ors.
    using SignedBytes = signed char __attribute__((vector_size(16)));  // the builtin's type
    const auto halves = __builtin_shufflevector(mask, mask, 0, 1) | __builtin_shufflevector(mask, mask, 2, 3);
    return __builtin_wasm_any_true_v128(reinterpret_cast<SignedBytes>(halves)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// Code of the SSE encodings that runs while the vector registers' upper
// halves are in use, the caller's or numpy's, runs slower (numpy's astype
// measured 1.4 times as long): the vector loops clear them (vzeroupper)
// before they return. GCC does so itself only when it optimises at -O2 or
// more, and not before a jump into another function.
VECTOR_CODE void clear_upper_halves() {
#if defined(__x86_64__)
    __builtin_ia32_vzeroupper();
#endif
}

// The vector loops take whole blocks and leave the rest to the loop of
// one value a step, called by their caller. from_doubles_in_vectors gives
// the first refused value, or as `converted` the count of values its
// blocks took.
template <bool doubles_adjacent, bool reals_adjacent>
VECTOR_LOOP RealsFromDoubles from_doubles_in_vectors(const Byte* doubles, std::ptrdiff_t double_stride, Byte* reals,
                                                     std::ptrdiff_t real_stride, std::size_t count) {
    std::size_t i = 0;
    for (; i + block <= count; i += block) {
        const Lanes low = load_doubles<doubles_adjacent>(doubles, double_stride, i);
        const Lanes high = load_doubles<doubles_adjacent>(doubles, double_stride, i + lanes);
        SignedLanes low_beyond;
        SignedLanes high_beyond;
        const Lanes low_words = words_of_doubles(low, low_beyond);
        const Lanes high_words = words_of_doubles(high, high_beyond);
        if (any_lane(low_beyond | high_beyond)) {
            // Rare: the block a value a step, from the bits read.
            Byte bits[block * double_bytes];
            std::memcpy(bits, &low, sizeof low);
            std::memcpy(bits + sizeof low, &high, sizeof high);
            for (std::size_t k = 0; k < block; ++k) {
                const DoubleStatus status = convert_double(bits + k * double_bytes, element(reals, real_stride, i + k));
                if (status != DoubleStatus::converted) {
                    clear_upper_halves();
                    return refusal(i + k, status, bits + k * double_bytes);
                }
            }
            continue;
        }
        store_words<reals_adjacent>(low_words, high_words, reals, real_stride, i);
    }
    clear_upper_halves();
    return {i, DoubleStatus::converted, {}};
}

template <bool reals_adjacent, bool doubles_adjacent>
VECTOR_LOOP std::size_t to_doubles_in_vectors(const Byte* reals, std::ptrdiff_t real_stride, Byte* doubles,
                                              std::ptrdiff_t double_stride, std::size_t count) {
    std::size_t i = 0;
    // Values eight or more bytes apart upwards are read eight bytes each
    // while the block's last is not the array's.
    if constexpr (!reals_adjacent) {
        if (real_stride >= double_bytes) {
            for (; i + block < count; i += block) {
                const Lanes low = doubles_of_words(load_spaced_words(reals, real_stride, i));
                const Lanes high = doubles_of_words(load_spaced_words(reals, real_stride, i + lanes));
                store_doubles<doubles_adjacent>(low, doubles, double_stride, i);
                store_doubles<doubles_adjacent>(high, doubles, double_stride, i + lanes);
            }
        }
    }
    for (; i + block <= count; i += block) {
        const Lanes low = doubles_of_words(load_words<reals_adjacent>(reals, real_stride, i));
        const Lanes high = doubles_of_words(load_words<reals_adjacent>(reals, real_stride, i + lanes));
        store_doubles<doubles_adjacent>(low, doubles, double_stride, i);
        store_doubles<doubles_adjacent>(high, doubles, double_stride, i + lanes);
    }
    clear_upper_halves();
    return i;
}

#endif

// ---- Which loop ----

#if defined(__x86_64__) && !defined(_WIN32)

struct CpuidRegisters {
    std::uint32_t eax, ebx, ecx, edx;
};

CpuidRegisters cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
    CpuidRegisters registers{};
    asm volatile("cpuid"
                 : "=a"(registers.eax), "=b"(registers.ebx), "=c"(registers.ecx), "=d"(registers.edx)
                 : "a"(leaf), "c"(subleaf));
    return registers;
}

// AVX2 needs the processor's instructions and the system's saving of the
// vector registers' upper halves on a switch of tasks (OSXSAVE, then the
// XMM and YMM state in XCR0).
bool processor_has_avx2() {
    constexpr std::uint32_t osxsave_bit = 1U << 27;
    constexpr std::uint32_t avx_bit = 1U << 28;
    constexpr std::uint32_t avx2_bit = 1U << 5;
    constexpr std::uint32_t vector_state = 0x6;
    if (cpuid(0, 0).eax < 7) return false;
    const std::uint32_t features = cpuid(1, 0).ecx;
    if ((features & osxsave_bit) == 0 || (features & avx_bit) == 0) return false;
    std::uint32_t saved_low = 0;
    std::uint32_t saved_high = 0;
    asm volatile("xgetbv" : "=a"(saved_low), "=d"(saved_high) : "c"(0));
    if ((saved_low & vector_state) != vector_state) return false;
    return (cpuid(7, 0).ebx & avx2_bit) != 0;
}

// 0 until the first call has asked the processor, then 1 + the loop.
// Threads that ask at once each find the same answer and store it.
int known_loop = 0;

ArrayLoop chosen_loop() {
    int known = __atomic_load_n(&known_loop, __ATOMIC_RELAXED);
    if (known == 0) {
        known = 1 + static_cast<int>(processor_has_avx2() ? ArrayLoop::vector : ArrayLoop::one_value);
        __atomic_store_n(&known_loop, known, __ATOMIC_RELAXED);
    }
    return static_cast<ArrayLoop>(known - 1);
}

#elif CONSOLE_RUNTIME_VECTOR_LOOP

ArrayLoop chosen_loop() { return ArrayLoop::vector; }

#else

ArrayLoop chosen_loop() { return ArrayLoop::one_value; }

#endif

}  // namespace

ArrayLoop array_loop() { return chosen_loop(); }

RealsFromDoubles reals_from_doubles(const void* doubles, std::ptrdiff_t double_stride, void* reals,
                                    std::ptrdiff_t real_stride, std::size_t count) {
    const auto* in = static_cast<const Byte*>(doubles);
    auto* out = static_cast<Byte*>(reals);
    std::size_t done = 0;
#if CONSOLE_RUNTIME_VECTOR_LOOP
    if (count >= block && chosen_loop() == ArrayLoop::vector) {
        const bool doubles_adjacent = double_stride == double_bytes;
        const bool reals_adjacent = real_stride == real_bytes;
        const auto blocks = doubles_adjacent ? reals_adjacent ? from_doubles_in_vectors<true, true>
                                                              : from_doubles_in_vectors<true, false>
                            : reals_adjacent ? from_doubles_in_vectors<false, true>
                                             : from_doubles_in_vectors<false, false>;
        const RealsFromDoubles taken = blocks(in, double_stride, out, real_stride, count);
        if (taken.status != DoubleStatus::converted) return taken;
        done = taken.converted;
    }
#endif
    return from_doubles_one_by_one(in, double_stride, out, real_stride, done, count);
}

void reals_to_doubles(const void* reals, std::ptrdiff_t real_stride, void* doubles, std::ptrdiff_t double_stride,
                      std::size_t count) {
    const auto* in = static_cast<const Byte*>(reals);
    auto* out = static_cast<Byte*>(doubles);
    std::size_t done = 0;
#if CONSOLE_RUNTIME_VECTOR_LOOP
    if (count >= block && chosen_loop() == ArrayLoop::vector) {
        const bool reals_adjacent = real_stride == real_bytes;
        const bool doubles_adjacent = double_stride == double_bytes;
        const auto blocks =
            reals_adjacent ? doubles_adjacent ? to_doubles_in_vectors<true, true> : to_doubles_in_vectors<true, false>
            : doubles_adjacent ? to_doubles_in_vectors<false, true>
                               : to_doubles_in_vectors<false, false>;
        done = blocks(in, real_stride, out, double_stride, count);
    }
#endif
    to_doubles_one_by_one(in, real_stride, out, double_stride, done, count);
}

}  // namespace console_runtime
