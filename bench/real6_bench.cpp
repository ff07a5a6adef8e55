// Real6 arithmetic beside the software floating point a program could use
// instead, and beside the host's double, on the same operands:
//
//   - double: the host's hardware floating point;
//   - mpfr: MPFR at 40-bit precision, round to nearest;
//   - float128: GCC's __float128, software floating point in libgcc;
//   - cpp_bin_float: Boost.Multiprecision's cpp_bin_float with 40 binary
//     digits;
//   - compiler_rt: compiler-rt's software double, called by its names
//     (__adddf3, __muldf3, __divdf3, __cmpdf2). Its objects are linked in
//     one by one, ahead of every library, and the build checks that the
//     program's __adddf3 is theirs (check_soft_double.cmake).
//
// Four kinds of measurement:
//
//   - throughput: 1024 independent operations on a table of pairs drawn
//     to reach every path (zeros, gaps of 41 and more, cancellation to
//     zero, sums and products at the overflow and underflow borders, ties,
//     random exponents over the whole range), status forms;
//   - bigtable: the same mix over 65536 pairs, too many for a branch
//     predictor to learn, as data read from a file would be;
//   - near: 65536 pairs of close values, the sums and differences that
//     pairvalue forms from two short decimal numbers (the other operations
//     take the same pairs);
//   - latency: a chain of 1024 operations, each result the next one's
//     first operand, with second operands chosen along the chain so that
//     it passes the same kinds of places without ending (checking forms).
//     The compare chain runs through the comparison's answer: it picks
//     which of two values the next comparison takes, over the 65536 pairs
//     of bigtable, so that a predictor cannot learn the answers of a
//     compare that branches and run ahead of the chain.
//
// Real6 runs on its working form (RealValue); "bytes" runs the six-byte
// forms, which load and store around every operation (throughput and
// latency only). Absolute times drift on a shared machine: the run ends
// with the ratios of Real6 to each baseline measured in the same run, one
// line each:
//   ratio KIND OP BASELINE VALUE
// where VALUE is Real6's time over the baseline's.
//
// `real6_bench --count=N KERNEL` runs one kernel (named as its benchmark,
// e.g. bigtable/add/real6; --kernels lists them with their operations per
// pass) N times and nothing else, for bench/real6_instructions.sh to count
// under callgrind.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <mpfr.h>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>
#include "median_reporter.h"

using namespace console_runtime;

// compiler-rt's software double and libgcc's three-way comparison of
// __float128 (less than zero, zero or greater than zero, as __cmpdf2).
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming): the libraries'
// own names
extern "C" {
double __adddf3(double a, double b);
double __subdf3(double a, double b);
double __muldf3(double a, double b);
double __divdf3(double a, double b);
int __cmpdf2(double a, double b);
__extension__ int __letf2(__float128 a, __float128 b);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp,readability-identifier-naming)

namespace {

// Keeps the compiler from dropping a result it thinks unused or from
// folding a value it can see. (Debian's benchmark::DoNotOptimize can lose
// the store of a local under GCC 12.)
template <typename T>
void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

constexpr std::size_t table_size = 1024;
constexpr std::size_t big_table_size = 65536;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 39) - 1;

enum class Op { add, sub, mul, div, compare };
constexpr const char* op_names[] = {"add", "sub", "mul", "div", "compare"};

enum class Kind { throughput, bigtable, near, latency };
constexpr const char* kind_names[] = {"throughput", "bigtable", "near", "latency"};

Real6 make_real(bool negative, std::uint32_t exponent, std::uint64_t fraction) {
    Real6 x{};
    x.bytes[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        x.bytes[i] = static_cast<std::uint8_t>(fraction);
        fraction >>= 8;
    }
    if (negative) x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] | 0x80);
    return x;
}

Real6 negated(Real6 x) {
    if (!real_is_zero(x)) x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] ^ 0x80);
    return x;
}

std::uint32_t exponent_of(Real6 x) { return x.bytes[0]; }

std::uint64_t fraction_of(Real6 x) {
    std::uint64_t fraction = x.bytes[5] & 0x7Fu;
    for (int i = 4; i >= 1; --i) fraction = (fraction << 8) | x.bytes[i];
    return fraction;
}

class Draw {
public:
    explicit Draw(std::uint64_t seed) : random_(seed) {}
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        return low + static_cast<std::uint32_t>(random_() % (high - low + 1));
    }
    bool sign() { return (random_() & 1) != 0; }
    std::uint64_t fraction() { return random_() & fraction_mask; }
    Real6 value(std::uint32_t low, std::uint32_t high) { return make_real(sign(), between(low, high), fraction()); }
    std::uint64_t bits() { return random_(); }

private:
    std::mt19937_64 random_;
};

std::uint32_t clamp_exponent(long e) { return static_cast<std::uint32_t>(e < 1 ? 1 : e > 255 ? 255 : e); }

// ---- Throughput pairs ----

struct Pair {
    Real6 a;
    Real6 b;
};

// One kind of pair in eight of each: whole-range exponents, near exponents
// (gaps to 16), gaps of 17 to 40, gaps of 41 and more, cancellations
// (exact, and of many leading bits), zeros, sums and products at the
// borders, ties of sums and products.
Pair draw_pair(Draw& draw, std::size_t i) {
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
        if (draw.sign()) b = make_real(!real_is_negative(a), exponent_of(a), fraction_of(a) ^ (draw.bits() & 0xFFFF));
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

using Pairs = std::vector<Pair>;

void shuffle(Pairs& pairs, std::uint64_t seed) {
    // So that the kinds do not come in a pattern a predictor learns.
    std::mt19937_64 random(seed);
    for (std::size_t i = pairs.size() - 1; i > 0; --i) std::swap(pairs[i], pairs[random() % (i + 1)]);
}

Pairs make_mixed_pairs(std::size_t count, std::uint64_t seed, std::uint64_t shuffle_seed) {
    Draw draw(seed);
    Pairs pairs(count);
    for (std::size_t i = 0; i < count; ++i) pairs[i] = draw_pair(draw, i);
    shuffle(pairs, shuffle_seed);
    return pairs;
}

// A short decimal number as a person types it: up to six integer digits
// and up to three decimals, either sign, read as pairvalue reads it.
Real6 typed_number(std::mt19937_64& random) {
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

// The pairs that pairvalue's sums and differences meet (a difference as
// the sum with the negated operand), its formula worked through on typed
// pairs of numbers until the table is full.
Pairs make_near_pairs(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    Pairs pairs;
    pairs.reserve(count);
    const auto add = [&pairs](Real6 a, Real6 b) {
        pairs.push_back({a, b});
        return real_add_status(a, b).value;
    };
    const auto sub = [&add](Real6 a, Real6 b) { return add(a, negated(b)); };
    const auto mul = [](Real6 a, Real6 b) { return real_mul_status(a, b).value; };
    const auto div = [](Real6 a, Real6 b) { return real_div_status(a, b).value; };
    while (pairs.size() < count) {
        Real6 high = typed_number(random);
        Real6 low = typed_number(random);
        const Real6 first = high;
        if (real_compare(high, low) == RealOrder::less) std::swap(high, low);
        const Real6 doubled = mul(real_two, first);
        const Real6 base =
            real_compare(first, real_zero) == RealOrder::greater ? sub(doubled, real_one) : add(doubled, real_one);
        const Real6 square = mul(sub(base, real_two), sub(base, real_two));
        if (real_compare(high, real_zero) == RealOrder::greater) {
            const Real6 h = div(sub(base, real_one), real_two);
            const Real6 offset = sub(add(h, low), real_one);
            add(add(square, offset), real_one);
        } else if (real_compare(high, real_zero) == RealOrder::less) {
            const Real6 offset = sub(low, div(add(base, real_one), real_two));
            add(sub(add(square, mul(real_two, base)), real_two), offset);
        }
    }
    pairs.resize(count);
    shuffle(pairs, seed + 1);
    return pairs;
}

// Division takes the same pairs with a zero divisor replaced by a (or 1).
Pairs division_pairs_of(const Pairs& pairs) {
    Pairs result = pairs;
    for (Pair& pair : result) {
        if (real_is_zero(pair.b)) pair.b = real_is_zero(pair.a) ? real_one : pair.a;
    }
    return result;
}

struct PairTable {
    Pairs pairs;
    Pairs division_pairs;
};

PairTable table_of(Pairs pairs) {
    Pairs division = division_pairs_of(pairs);
    return {std::move(pairs), std::move(division)};
}

// The tables of the three kinds that take pairs, in the order of Kind.
const std::array<PairTable, 3> pair_tables = {
    table_of(make_mixed_pairs(table_size, 1024, 7)),
    table_of(make_mixed_pairs(big_table_size, 65536, 65537)),
    table_of(make_near_pairs(big_table_size, 2025)),
};

const PairTable& pair_table(Kind kind) { return pair_tables[static_cast<std::size_t>(kind)]; }

// ---- Latency chains ----

// The start of a chain and its second operands, chosen by walking the
// chain itself with Real6: each step picks a kind of place relative to
// the value of the moment, and a step that would end the chain (overflow,
// a zero that a product could not leave) is drawn again.
struct Chain {
    Real6 start;
    std::array<Real6, table_size> operands;
};

Chain make_sum_chain(bool subtract) {
    Draw draw(subtract ? 11 : 10);
    Chain chain{make_real(false, 129, 0), {}};
    Real6 x = chain.start;
    for (std::size_t i = 0; i < table_size;) {
        Real6 b{};
        const std::uint32_t e = exponent_of(x);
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
Chain make_scaling_chain(bool divide) {
    Draw draw(divide ? 13 : 12);
    Chain chain{make_real(false, 129, draw.fraction()), {}};
    Real6 x = chain.start;
    for (std::size_t i = 0; i < table_size;) {
        const long e = exponent_of(x);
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

const Chain sum_chain = make_sum_chain(false);
const Chain difference_chain = make_sum_chain(true);
const Chain product_chain = make_scaling_chain(false);
const Chain quotient_chain = make_scaling_chain(true);

const Chain& chain_of(Op op) {
    switch (op) {
    case Op::add: return sum_chain;
    case Op::sub: return difference_chain;
    case Op::mul: return product_chain;
    default: return quotient_chain;
    }
}

// ---- The implementations ----
// Each has its number type T, made from a Real6 (exactly: a Real6 has 40
// significant bits and a small exponent range), and the operations in one
// form: apply<op> for an independent operation, step<op> for a link of a
// chain, compare as -1, 0 or 1 (or any negative, zero, positive).

double double_of(Real6 x) { return real_to_double(x); }

template <typename Number, typename Implementation>
struct ValueOperations {
    using T = Number;
    template <Op op>
    static T apply(const T& a, const T& b) {
        if constexpr (op == Op::add) return Implementation::add(a, b);
        if constexpr (op == Op::sub) return Implementation::sub(a, b);
        if constexpr (op == Op::mul) return Implementation::mul(a, b);
        return Implementation::div(a, b);
    }
    template <Op op>
    static void step(T& x, const T& b) {
        x = apply<op>(x, b);
    }
    static void keep_result(T& r) { keep(r); }
};

struct Real6Implementation {
    using T = RealValue;
    static constexpr const char* name = "real6";
    static T from(Real6 x) { return real_load(x); }
    // Independent operations take the status forms, chains the checking
    // forms.
    template <Op op>
    [[gnu::always_inline]] static RealValueResult apply(T a, T b) {
        if constexpr (op == Op::add) return real_add_status(a, b);
        if constexpr (op == Op::sub) return real_sub_status(a, b);
        if constexpr (op == Op::mul) return real_mul_status(a, b);
        return real_div_status(a, b);
    }
    template <Op op>
    [[gnu::always_inline]] static void step(T& x, T b) {
        if constexpr (op == Op::add) x = real_add(x, b);
        if constexpr (op == Op::sub) x = real_sub(x, b);
        if constexpr (op == Op::mul) x = real_mul(x, b);
        if constexpr (op == Op::div) x = real_div(x, b);
    }
    [[gnu::always_inline]] static int compare(T a, T b) { return static_cast<int>(real_compare(a, b)); }
    // The members, each from a register, not the record.
    [[gnu::always_inline]] static void keep_result(RealValueResult& r) {
        std::uint64_t value = r.value.word;
        bool overflow = r.overflow;
        keep(value);
        keep(overflow);
    }
};

struct DoubleImplementation : ValueOperations<double, DoubleImplementation> {
    static constexpr const char* name = "double";
    static double from(Real6 x) { return double_of(x); }
    static double add(double a, double b) { return a + b; }
    static double sub(double a, double b) { return a - b; }
    static double mul(double a, double b) { return a * b; }
    static double div(double a, double b) { return a / b; }
    static int compare(double a, double b) { return static_cast<int>(a > b) - static_cast<int>(a < b); }
};

struct CompilerRtImplementation : ValueOperations<double, CompilerRtImplementation> {
    static constexpr const char* name = "compiler_rt";
    static double from(Real6 x) { return double_of(x); }
    static double add(double a, double b) { return __adddf3(a, b); }
    static double sub(double a, double b) { return __subdf3(a, b); }
    static double mul(double a, double b) { return __muldf3(a, b); }
    static double div(double a, double b) { return __divdf3(a, b); }
    static int compare(double a, double b) { return __cmpdf2(a, b); }
};

__extension__ using Quad = __float128;

struct Float128Implementation : ValueOperations<Quad, Float128Implementation> {
    static constexpr const char* name = "float128";
    static Quad from(Real6 x) { return static_cast<Quad>(double_of(x)); }
    static Quad add(Quad a, Quad b) { return a + b; }
    static Quad sub(Quad a, Quad b) { return a - b; }
    static Quad mul(Quad a, Quad b) { return a * b; }
    static Quad div(Quad a, Quad b) { return a / b; }
    // One call for the three-way answer, as __cmpdf2 is for compiler-rt.
    static int compare(Quad a, Quad b) { return __letf2(a, b); }
};

using BinFloat =
    boost::multiprecision::number<boost::multiprecision::cpp_bin_float<40, boost::multiprecision::digit_base_2>,
                                  boost::multiprecision::et_off>;

struct BinFloatImplementation : ValueOperations<BinFloat, BinFloatImplementation> {
    static constexpr const char* name = "cpp_bin_float";
    static BinFloat from(Real6 x) { return BinFloat(double_of(x)); }
    static BinFloat add(const BinFloat& a, const BinFloat& b) { return a + b; }
    static BinFloat sub(const BinFloat& a, const BinFloat& b) { return a - b; }
    static BinFloat mul(const BinFloat& a, const BinFloat& b) { return a * b; }
    static BinFloat div(const BinFloat& a, const BinFloat& b) { return a / b; }
    static int compare(const BinFloat& a, const BinFloat& b) { return a.compare(b); }
};

// An MPFR number at Real6's precision.
constexpr mpfr_prec_t real6_precision = 40;

struct MpfrNumber {
    mpfr_t x;
    MpfrNumber() { mpfr_init2(x, real6_precision); }
    MpfrNumber(const MpfrNumber& other) : MpfrNumber() { mpfr_set(x, other.x, MPFR_RNDN); }
    MpfrNumber& operator=(const MpfrNumber& other) {
        if (this != &other) mpfr_set(x, other.x, MPFR_RNDN);
        return *this;
    }
    ~MpfrNumber() { mpfr_clear(x); }
};

struct MpfrImplementation {
    using T = MpfrNumber;
    static constexpr const char* name = "mpfr";
    static T from(Real6 x) {
        T number;
        mpfr_set_d(number.x, double_of(x), MPFR_RNDN);
        return number;
    }
    static T& result() {
        static T r;
        return r;
    }
    template <Op op>
    static T& apply(const T& a, const T& b) {
        step_into<op>(result(), a, b);
        return result();
    }
    template <Op op>
    static void step(T& x, const T& b) {
        step_into<op>(x, x, b);
    }
    template <Op op>
    static void step_into(T& r, const T& a, const T& b) {
        if constexpr (op == Op::add) mpfr_add(r.x, a.x, b.x, MPFR_RNDN);
        if constexpr (op == Op::sub) mpfr_sub(r.x, a.x, b.x, MPFR_RNDN);
        if constexpr (op == Op::mul) mpfr_mul(r.x, a.x, b.x, MPFR_RNDN);
        if constexpr (op == Op::div) mpfr_div(r.x, a.x, b.x, MPFR_RNDN);
    }
    static int compare(const T& a, const T& b) { return mpfr_cmp(a.x, b.x); }
    static void keep_result(T& r) { keep(r); }
};

// ---- The operands in each implementation's own form ----

template <typename Implementation>
struct Tables {
    using T = typename Implementation::T;
    struct Operands {
        std::vector<T> a, b, div_a, div_b;
    };
    std::array<Operands, 3> kinds;  // throughput, bigtable, near
    std::vector<T> chain[4];
    std::vector<T> chain_start;
    // The compare chain's values in pairs: choices[2i] is the value the
    // chain is compared with at step i, and the answer picks choices[2i]
    // (not less) or choices[2i + 1] (less) as the next one.
    std::vector<T> choices;
};

template <typename Implementation>
std::vector<typename Implementation::T> converted(const Pairs& pairs, bool first) {
    std::vector<typename Implementation::T> values;
    values.reserve(pairs.size());
    for (const Pair& pair : pairs) values.push_back(Implementation::from(first ? pair.a : pair.b));
    return values;
}

template <typename Implementation>
Tables<Implementation> make_tables() {
    Tables<Implementation> t;
    for (std::size_t kind = 0; kind < 3; ++kind) {
        const PairTable& table = pair_tables[kind];
        t.kinds[kind] = {converted<Implementation>(table.pairs, true), converted<Implementation>(table.pairs, false),
                         converted<Implementation>(table.division_pairs, true),
                         converted<Implementation>(table.division_pairs, false)};
    }
    for (int op = 0; op < 4; ++op) {
        const Chain& chain = chain_of(static_cast<Op>(op));
        t.chain_start.push_back(Implementation::from(chain.start));
        for (const Real6& operand : chain.operands) t.chain[op].push_back(Implementation::from(operand));
    }
    for (const Pair& pair : pair_table(Kind::bigtable).pairs) {
        t.choices.push_back(Implementation::from(pair.a));
        t.choices.push_back(Implementation::from(pair.b));
    }
    return t;
}

template <typename Implementation>
const Tables<Implementation>& tables_of() {
    static const Tables<Implementation> tables = make_tables<Implementation>();
    return tables;
}

// ---- Kernels: one pass over a table, not inlined, so that callgrind can
// count each and every benchmark runs the same code ----

#define KERNEL [[gnu::noinline]]

template <typename Implementation, Kind kind, Op op>
KERNEL void independent_kernel() {
    const auto& operands = tables_of<Implementation>().kinds[static_cast<std::size_t>(kind)];
    const auto& a = op == Op::div ? operands.div_a : operands.a;
    const auto& b = op == Op::div ? operands.div_b : operands.b;
    const std::size_t count = a.size();
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (op == Op::compare) {
            int order = Implementation::compare(a[i], b[i]);
            keep(order);
        } else {
            // A reference to MPFR's result, not a copy of it.
            auto&& r = Implementation::template apply<op>(a[i], b[i]);
            Implementation::keep_result(r);
        }
    }
}

template <typename Implementation, Op op>
KERNEL void latency_kernel() {
    using T = typename Implementation::T;
    const auto& t = tables_of<Implementation>();
    if constexpr (op == Op::compare) {
        // The next comparison waits for this one's answer: it picks the
        // value compared next.
        const T* x = &t.choices[0];
        for (std::size_t i = 0; i < big_table_size; ++i) {
            const std::size_t less = Implementation::compare(*x, t.choices[2 * i]) < 0 ? 1 : 0;
            x = &t.choices[2 * i + less];
        }
        keep(x);
    } else {
        const auto& operands = t.chain[static_cast<int>(op)];
        T x = t.chain_start[static_cast<std::size_t>(op)];
        for (std::size_t i = 0; i < table_size; ++i) Implementation::template step<op>(x, operands[i]);
        keep(x);
    }
}

// The six-byte forms: load, operate, store, on every pair.
template <Op op>
KERNEL void throughput_bytes() {
    const PairTable& table = pair_table(Kind::throughput);
    const Pairs& pairs = op == Op::div ? table.division_pairs : table.pairs;
    for (std::size_t i = 0; i < table_size; ++i) {
        if constexpr (op == Op::compare) {
            RealOrder order = real_compare(pairs[i].a, pairs[i].b);
            keep(order);
        } else {
            RealResult r{};
            if constexpr (op == Op::add) r = real_add_status(pairs[i].a, pairs[i].b);
            if constexpr (op == Op::sub) r = real_sub_status(pairs[i].a, pairs[i].b);
            if constexpr (op == Op::mul) r = real_mul_status(pairs[i].a, pairs[i].b);
            if constexpr (op == Op::div) r = real_div_status(pairs[i].a, pairs[i].b);
            keep(r);
        }
    }
}

template <Op op>
KERNEL void latency_bytes() {
    if constexpr (op == Op::compare) {
        const Pairs& pairs = pair_table(Kind::bigtable).pairs;
        const Real6* x = &pairs[0].a;
        for (std::size_t i = 0; i < big_table_size; ++i) {
            const bool less = real_compare(*x, pairs[i].a) == RealOrder::less;
            x = less ? &pairs[i].b : &pairs[i].a;
        }
        keep(x);
    } else {
        const Chain& chain = chain_of(op);
        Real6 x = chain.start;
        for (std::size_t i = 0; i < table_size; ++i) {
            if constexpr (op == Op::add) x = real_add(x, chain.operands[i]);
            if constexpr (op == Op::sub) x = real_sub(x, chain.operands[i]);
            if constexpr (op == Op::mul) x = real_mul(x, chain.operands[i]);
            if constexpr (op == Op::div) x = real_div(x, chain.operands[i]);
        }
        keep(x);
    }
}

using Kernel = void (*)();

struct Entry {
    Kind kind;
    Op op;
    const char* implementation;
    Kernel kernel;
    std::size_t operations;  // in one pass
};

constexpr std::size_t latency_operations(Op op) { return op == Op::compare ? big_table_size : table_size; }

constexpr const char* baselines[] = {"double", "mpfr", "float128", "cpp_bin_float", "compiler_rt"};

template <typename Implementation, Op op>
void add_implementation(std::vector<Entry>& entries) {
    const char* name = Implementation::name;
    entries.push_back(
        {Kind::throughput, op, name, independent_kernel<Implementation, Kind::throughput, op>, table_size});
    entries.push_back(
        {Kind::bigtable, op, name, independent_kernel<Implementation, Kind::bigtable, op>, big_table_size});
    entries.push_back({Kind::near, op, name, independent_kernel<Implementation, Kind::near, op>, big_table_size});
    entries.push_back({Kind::latency, op, name, latency_kernel<Implementation, op>, latency_operations(op)});
}

template <Op op>
void add_entries(std::vector<Entry>& entries) {
    add_implementation<Real6Implementation, op>(entries);
    entries.push_back({Kind::throughput, op, "bytes", throughput_bytes<op>, table_size});
    entries.push_back({Kind::latency, op, "bytes", latency_bytes<op>, latency_operations(op)});
    add_implementation<DoubleImplementation, op>(entries);
    add_implementation<MpfrImplementation, op>(entries);
    add_implementation<Float128Implementation, op>(entries);
    add_implementation<BinFloatImplementation, op>(entries);
    add_implementation<CompilerRtImplementation, op>(entries);
}

std::vector<Entry> all_entries() {
    std::vector<Entry> entries;
    add_entries<Op::add>(entries);
    add_entries<Op::sub>(entries);
    add_entries<Op::mul>(entries);
    add_entries<Op::div>(entries);
    add_entries<Op::compare>(entries);
    return entries;
}

std::string name_of(Kind kind, Op op, const char* implementation) {
    return std::string(kind_names[static_cast<int>(kind)]) + "/" + op_names[static_cast<int>(op)] + "/" +
           implementation;
}

std::string name_of(const Entry& entry) { return name_of(entry.kind, entry.op, entry.implementation); }

// The time per operation.
void run_kernel(benchmark::State& state, Kernel kernel, std::size_t operations) {
    for (auto _ : state) kernel();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(operations));
}

void print_ratios(const MedianReporter& reporter, const std::vector<Entry>& entries) {
    std::printf("\nMedian times in this run: Real6 (working form) over each baseline\n");
    for (const Entry& entry : entries) {
        if (std::strcmp(entry.implementation, "real6") != 0) continue;
        // Both kernels run the same number of operations a pass.
        const double real6 = reporter.median(name_of(entry));
        for (const char* baseline : baselines) {
            const double theirs = reporter.median(name_of(entry.kind, entry.op, baseline));
            if (real6 <= 0 || theirs <= 0) continue;
            std::printf("ratio %s %s %s %.3f\n", kind_names[static_cast<int>(entry.kind)],
                        op_names[static_cast<int>(entry.op)], baseline, real6 / theirs);
        }
    }
}

// The passes that callgrind counts, and nothing else (it collects inside
// this function only).
[[gnu::noinline]] void run_counted(Kernel kernel, long passes) {
    for (long i = 0; i < passes; ++i) kernel();
}

template <typename Implementation>
void prepare() {
    tables_of<Implementation>();
}

// Every table built before counting or timing starts.
void prepare_all() {
    prepare<Real6Implementation>();
    prepare<DoubleImplementation>();
    prepare<MpfrImplementation>();
    prepare<Float128Implementation>();
    prepare<BinFloatImplementation>();
    prepare<CompilerRtImplementation>();
    MpfrImplementation::result();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Entry> entries = all_entries();
    if (argc == 3 && std::strncmp(argv[1], "--count=", 8) == 0) {
        const long passes = std::strtol(argv[1] + 8, nullptr, 10);
        for (const Entry& entry : entries) {
            if (name_of(entry) != argv[2]) continue;
            entry.kernel();  // builds its tables, outside the count
            run_counted(entry.kernel, passes);
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--kernels") == 0) {
        for (const Entry& entry : entries) std::printf("%s %zu\n", name_of(entry).c_str(), entry.operations);
        return 0;
    }
    prepare_all();
    for (const Entry& entry : entries) {
        benchmark::RegisterBenchmark(name_of(entry).c_str(), run_kernel, entry.kernel, entry.operations);
    }
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter, entries.size())) return 1;
    print_ratios(reporter, entries);
    return 0;
}
