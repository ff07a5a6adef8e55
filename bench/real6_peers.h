// The implementations that real6_bench measures, each a record of static
// functions: its number type T, made from a Real6 (exactly: a Real6 has 40
// significant bits and a small exponent range), and the operations in one
// form: apply<op> for an independent operation, step<op> for a link of a
// chain, compare as -1, 0 or 1 (or any negative, zero, positive); and its
// name, the last word of its benchmarks' names. Real6 runs on its working
// form (RealValue). The peers, each a baseline of the ratios:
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
// A new peer is a record here and one entry in Peers, at the end.
#pragma once

#include <cstdint>

#include <mpfr.h>
#include <boost/multiprecision/cpp_bin_float.hpp>

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>

#include "real6_operands.h"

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

namespace real6_bench {

// Internal to real6_bench.cpp, the one file that includes this
// (real6_kernels.h says why).
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

using namespace console_runtime;

// Keeps the compiler from dropping a result it thinks unused or from
// folding a value it can see. (Debian's benchmark::DoNotOptimize can lose
// the store of a local under GCC 12.)
template <typename T>
void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

inline double double_of(Real6 x) { return real_to_double(x); }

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
    // The order in its own byte, as real_compare gives it.
    [[gnu::always_inline]] static std::int8_t compare(T a, T b) { return static_cast<std::int8_t>(real_compare(a, b)); }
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
inline constexpr mpfr_prec_t real6_precision = 40;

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

template <typename... Implementation>
struct PeerList {};

// The baselines, in the order of the ratio lines.
using Peers = PeerList<DoubleImplementation, MpfrImplementation, Float128Implementation, BinFloatImplementation,
                       CompilerRtImplementation>;

}  // namespace

}  // namespace real6_bench
