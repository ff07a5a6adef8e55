// The operands of real6_bench, as Real6 values, drawn once with fixed seeds
// so that every run and every peer meets the same ones:
//
//   - throughput: 1024 pairs drawn to reach every path (zeros, gaps of 41
//     and more, cancellation to zero, sums and products at the overflow
//     and underflow borders, ties, random exponents over the whole range);
//   - bigtable: the same mix over 65536 pairs, too many for a branch
//     predictor to learn, as data read from a file would be;
//   - near: 65536 pairs of close values, the sums and differences that
//     pairvalue's formula forms from two short decimal numbers;
//   - the latency chains: a start and 1024 second operands for each of
//     the four operations, chosen along the chain so that it passes the
//     same kinds of places without ending.
//
// Division takes each table with a zero divisor replaced.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include <console_runtime/real6.h>
#include <console_runtime/real_text.h>

#include "pair_formula.h"
#include "real6_fields.h"

namespace real6_bench {

using namespace console_runtime;

// Internal to real6_bench.cpp, the one file that includes this
// (real6_kernels.h says why).
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

using console_runtime::Real6;

inline constexpr std::size_t table_size = 1024;
inline constexpr std::size_t big_table_size = 65536;

enum class Op { add, sub, mul, div, compare };
inline constexpr const char* op_names[] = {"add", "sub", "mul", "div", "compare"};

// bytes and bytes_latency are Real6's six-byte forms, which load their
// operands and store their result around each operation, on the pairs of
// throughput and the chains of latency: the peers' figures for those
// kinds are their throughput and latency ones.
enum class Kind { throughput, bigtable, near, latency, bytes, bytes_latency };
inline constexpr const char* kind_names[] = {"throughput", "bigtable", "near", "latency", "bytes", "bytes_latency"};

// The kind whose peers' kernels a kind's ratios take.
constexpr Kind baseline_kind(Kind kind) {
    if (kind == Kind::bytes) return Kind::throughput;
    if (kind == Kind::bytes_latency) return Kind::latency;
    return kind;
}

// The kinds that take pairs, throughput to near, come first in Kind.
inline constexpr std::size_t pair_kinds = 3;

struct Pair {
    Real6 a;
    Real6 b;
};

using Pairs = std::vector<Pair>;

struct PairTable {
    Pairs pairs;
    Pairs division_pairs;  // zero divisors replaced by a (or 1)
};

struct Chain {
    Real6 start;
    std::array<Real6, table_size> operands;
};

inline Real6 negated(Real6 x) {
    if (!real_is_zero(x)) x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] ^ 0x80);
    return x;
}

class Draw {
public:
    explicit Draw(std::uint64_t seed) : random_(seed) {}
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(random_() % (high - low + 1));
    }
    bool sign() { return (random_() & 1) != 0; }
    std::uint64_t fraction() { return random_() & real6_fraction_mask; }
    Real6 value(std::uint32_t low, std::uint32_t high) { return make_real(sign(), between(low, high), fraction()); }
    std::uint64_t bits() { return random_(); }

private:
    std::mt19937_64 random_;
};

inline std::uint32_t clamp_exponent(long e) { return static_cast<std::uint32_t>(e < 1 ? 1 : e > 255 ? 255 : e); }

// ---- Pairs ----

// One kind of pair in eight of each: whole-range exponents, near exponents
// (gaps to 16), gaps of 17 to 40, gaps of 41 and more, cancellations
// (exact, and of many leading bits), zeros, sums and products at the
// borders, ties of sums and products.
inline Pair draw_pair(Draw& draw, std::size_t i) {
    switch (i % 10) {
    case 0:
    case 1: return {draw.value(1, 255), draw.value(1, 255)};
    case 2: return {draw.value(113, 145), draw.value(113, 145)};
    case 3: {
        const std::uint32_t gap = draw.between(17, 40);
        const std::uint32_t e = draw.between(gap + 1, 255);
        return {draw.value(e, e), draw.value(e - gap, e - gap)};
    }
    case 4: {
        const std::uint32_t gap = draw.between(41, 80);
        const std::uint32_t e = draw.between(gap + 1, 255);
        return {draw.value(e, e), draw.value(e - gap, e - gap)};
    }
    case 5: {
        const Real6 a = draw.value(1, 255);
        Real6 b = negated(a);
        if (draw.sign()) b = make_real(!real_is_negative(a), exponent_byte(a), fraction_of(a) ^ (draw.bits() & 0xFFFF));
        return {a, b};
    }
    case 6: {
        const Real6 a = draw.value(1, 255);
        return draw.sign() ? Pair{a, real_zero} : Pair{real_zero, a};
    }
    case 7: {
        // Sums next to the largest value, products next to both limits.
        if (draw.sign()) return {draw.value(252, 255), draw.value(250, 255)};
        const std::uint32_t e = draw.between(1, 255);
        const long target = draw.sign() ? 129 : 383;
        return {draw.value(e, e), draw.value(clamp_exponent(target - e), clamp_exponent(target - e))};
    }
    default: {
        // b is half a unit in a's last place: a sum on a tie; or two
        // significands whose product has a 1 and then zeros below 40 bits.
        const std::uint32_t e = draw.between(60, 200);
        if (draw.sign()) return {draw.value(e, e), make_real(draw.sign(), e - 40, 0)};
        return {
            make_real(draw.sign(), e, draw.fraction() & ~((std::uint64_t{1} << 20) - 1)),
            make_real(draw.sign(), draw.between(60, 200), (draw.fraction() >> 20 << 20) | (std::uint64_t{1} << 19))};
    }
    }
}

inline void shuffle(Pairs& pairs, std::uint64_t seed) {
    // So that the kinds do not come in a pattern a predictor learns.
    std::mt19937_64 random(seed);
    for (std::size_t i = pairs.size() - 1; i > 0; --i) std::swap(pairs[i], pairs[random() % (i + 1)]);
}

inline Pairs make_mixed_pairs(std::size_t count, std::uint64_t seed, std::uint64_t shuffle_seed) {
    Draw draw(seed);
    Pairs pairs(count);
    for (std::size_t i = 0; i < count; ++i) pairs[i] = draw_pair(draw, i);
    shuffle(pairs, shuffle_seed);
    return pairs;
}

// A short decimal number as a person types it: up to six integer digits
// and up to three decimals, either sign, read as pairvalue reads it.
inline Real6 typed_number(std::mt19937_64& random) {
    char text[16];
    const unsigned digits = 1 + static_cast<unsigned>(random() % 6);
    unsigned long whole = random() % 10;
    for (unsigned i = 1; i < digits; ++i) whole = whole * 10 + random() % 10;
    const int decimals = static_cast<int>(random() % 4);
    const unsigned long fraction = decimals == 0 ? 0 : random() % static_cast<unsigned long>(std::pow(10, decimals));
    const char* sign = random() % 3 == 0 ? "-" : "";
    const int length = decimals == 0 ? std::snprintf(text, sizeof text, "%s%lu", sign, whole)
                                     : std::snprintf(text, sizeof text, "%s%lu.%0*lu", sign, whole, decimals, fraction);
    return parse_real(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint16_t>(length)).value;
}

// pairvalue's formula on the status forms, each sum and difference it
// forms noted in `noted` as the pair of a sum (a difference as the sum
// with the negated operand).
struct NotedSums {
    static inline Pairs* noted = nullptr;
    static RealValue add(RealValue a, RealValue b) {
        noted->push_back({real_store(a), real_store(b)});
        return real_add_status(a, b).value;
    }
    static RealValue sub(RealValue a, RealValue b) {
        noted->push_back({real_store(a), negated(real_store(b))});
        return real_sub_status(a, b).value;
    }
    static RealValue mul(RealValue a, RealValue b) { return real_mul_status(a, b).value; }
    static RealValue div(RealValue a, RealValue b) { return real_div_status(a, b).value; }
};

// The pairs that pairvalue's sums and differences meet, its formula worked
// through on typed pairs of numbers until the table is full.
inline Pairs make_near_pairs(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Pairs pairs;
    pairs.reserve(count);
    NotedSums::noted = &pairs;
    while (pairs.size() < count) {
        pairvalue::Variables variables{};
        variables.high = typed_number(random);
        variables.low = typed_number(random);
        pairvalue::compute_pair_value<NotedSums>(variables);
    }
    NotedSums::noted = nullptr;
    pairs.resize(count);
    shuffle(pairs, seed + 1);
    return pairs;
}

// Division takes the same pairs with a zero divisor replaced by a (or 1).
inline Pairs division_pairs_of(const Pairs& pairs) {
    Pairs result = pairs;
    for (Pair& pair : result) {
        if (real_is_zero(pair.b)) pair.b = real_is_zero(pair.a) ? real_one : pair.a;
    }
    return result;
}

inline PairTable table_of(Pairs pairs) {
    Pairs division = division_pairs_of(pairs);
    return {std::move(pairs), std::move(division)};
}

// The tables of the three kinds that take pairs, in the order of Kind.
inline const std::array<PairTable, pair_kinds> pair_tables = {
    table_of(make_mixed_pairs(table_size, 1024, 7)),
    table_of(make_mixed_pairs(big_table_size, 65536, 65537)),
    table_of(make_near_pairs(big_table_size, 2025)),
};

// The table of a kind that takes pairs.
inline const PairTable& pair_table(Kind kind) { return pair_tables[static_cast<std::size_t>(kind)]; }

// ---- Latency chains ----

// The start of a chain and its second operands, chosen by walking the
// chain itself with Real6: each step picks a kind of place relative to
// the value of the moment, and a step that would end the chain (overflow,
// a zero that a product could not leave) is drawn again.
inline Chain make_sum_chain(bool subtract) {
    Draw draw(subtract ? 11 : 10);
    Chain chain{make_real(false, 129, 0), {}};
    Real6 x = chain.start;
    for (std::size_t i = 0; i < table_size;) {
        Real6 b{};
        const std::uint32_t e = exponent_byte(x);
        switch (draw.between(0, 7)) {
        case 0: b = draw.value(1, 250); break;
        case 1:
            b = real_is_zero(x) ? draw.value(100, 150) : draw.value(clamp_exponent(e - 40), clamp_exponent(e + 2));
            break;
        case 2: b = real_is_zero(x) ? real_zero : draw.value(clamp_exponent(e - 60), clamp_exponent(e - 41)); break;
        case 3: b = negated(x); break;  // cancels to zero; the next step starts from zero
        case 4: b = real_zero; break;
        case 5: b = make_real(!real_is_negative(x), e, fraction_of(x) ^ (draw.bits() & 0xFFFFFF)); break;
        case 6: b = make_real(draw.sign(), clamp_exponent(e - 40), 0); break;  // a tie
        default: b = draw.value(240, 250); break;
        }
        if (real_is_zero(x) && real_is_zero(b)) b = draw.value(100, 150);
        if (subtract) b = negated(b);  // the same walk as a chain of differences
        const RealResult next = subtract ? real_sub_status(x, b) : real_add_status(x, b);
        if (next.overflow) continue;
        chain.operands[i++] = b;
        x = next.value;
    }
    return chain;
}

// Products and quotients: the target exponent of the result is drawn
// (anywhere, or next to a limit) and the operand made to reach it.
inline Chain make_scaling_chain(bool divide) {
    Draw draw(divide ? 13 : 12);
    Chain chain{make_real(false, 129, draw.fraction()), {}};
    Real6 x = chain.start;
    for (std::size_t i = 0; i < table_size;) {
        const long e = exponent_byte(x);
        long target = 0;
        switch (draw.between(0, 3)) {
        case 0: target = draw.between(2, 254); break;
        case 1: target = draw.between(1, 3); break;
        case 2: target = draw.between(252, 255); break;
        default: target = e; break;
        }
        const long operand_exponent = divide ? e - target + 129 : target - e + 128;
        const Real6 b = draw.between(0, 7) == 0
                            ? make_real(draw.sign(), 129, 0)  // 2 or -2: exact
                            : make_real(draw.sign(), clamp_exponent(operand_exponent), draw.fraction());
        const RealResult next = divide ? real_div_status(x, b) : real_mul_status(x, b);
        if (next.overflow || real_is_zero(next.value)) continue;
        chain.operands[i++] = b;
        x = next.value;
    }
    return chain;
}

inline const Chain sum_chain = make_sum_chain(false);
inline const Chain difference_chain = make_sum_chain(true);
inline const Chain product_chain = make_scaling_chain(false);
inline const Chain quotient_chain = make_scaling_chain(true);

// The chain of add, sub, mul or div.
inline const Chain& chain_of(Op op) {
    switch (op) {
    case Op::add: return sum_chain;
    case Op::sub: return difference_chain;
    case Op::mul: return product_chain;
    default: return quotient_chain;
    }
}

}  // namespace

}  // namespace real6_bench
