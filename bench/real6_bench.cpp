// Real6 arithmetic beside the host's double and MPFR at 40-bit precision
// (round to nearest), on the same operands, measured two ways:
//
//   - throughput: 1024 independent operations on a table of pairs drawn
//     to reach every path (zeros, gaps of 41 and more, cancellation to
//     zero, sums and products at the overflow and underflow borders, ties,
//     random exponents over the whole range), status forms;
//   - latency: a chain of 1024 operations, each result the next one's
//     first operand, with second operands chosen along the chain so that
//     it passes the same kinds of places without ending (checking forms).
//
// Real6 runs on its working form (RealValue); "bytes" runs the six-byte
// forms, which load and store around every operation. Absolute times
// drift on a shared machine: the run ends with the ratios of Real6 to
// each baseline measured in the same run, one line each:
//   ratio KIND OP BASELINE VALUE
// where VALUE is Real6's time over the baseline's.
//
// `real6_bench --count=N KERNEL` runs one kernel (named as its benchmark,
// e.g. throughput/add/real6; --kernels lists them) N times and nothing
// else, for bench/real6_instructions.sh to count under callgrind.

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

#include <console_runtime/real6.h>
#include <console_runtime/real6_double.h>
#include "median_reporter.h"

using namespace console_runtime;

namespace {

// Keeps the compiler from dropping a result it thinks unused or from
// folding a value it can see. (Debian's benchmark::DoNotOptimize can lose
// the store of a local under GCC 12.)
template <typename T>
void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

constexpr std::size_t table_size = 1024;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << 39) - 1;

enum class Op { add, sub, mul, div, compare };
constexpr const char* op_names[] = {"add", "sub", "mul", "div", "compare"};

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

std::array<Pair, table_size> make_pairs() {
    Draw draw(1024);
    std::array<Pair, table_size> pairs{};
    for (std::size_t i = 0; i < table_size; ++i) pairs[i] = draw_pair(draw, i);
    // Shuffled, so that the kinds do not come in a pattern a predictor learns.
    std::mt19937_64 shuffle(7);
    for (std::size_t i = table_size - 1; i > 0; --i) std::swap(pairs[i], pairs[shuffle() % (i + 1)]);
    return pairs;
}

const std::array<Pair, table_size> pairs = make_pairs();

// Division takes the same pairs with a zero divisor replaced by a.
std::array<Pair, table_size> make_division_pairs() {
    std::array<Pair, table_size> result = pairs;
    for (Pair& pair : result) {
        if (real_is_zero(pair.b)) pair.b = real_is_zero(pair.a) ? real_one : pair.a;
    }
    return result;
}

const std::array<Pair, table_size> division_pairs = make_division_pairs();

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

// ---- The operands in each implementation's own form ----

double double_of(Real6 x) { return real_to_double(x); }  // exact: any Real6 is a double

struct Tables {
    std::array<RealValue, table_size> a, b, div_a, div_b, chain[4];
    RealValue chain_start[4];
    std::array<double, table_size> da, db, div_da, div_db, dchain[4];
    double dchain_start[4];
    // The compare chain walks the pairs; a double's three-way answer
    // moves it as Real6's does.
};

Tables make_tables() {
    Tables t{};
    for (std::size_t i = 0; i < table_size; ++i) {
        t.a[i] = real_load(pairs[i].a);
        t.b[i] = real_load(pairs[i].b);
        t.div_a[i] = real_load(division_pairs[i].a);
        t.div_b[i] = real_load(division_pairs[i].b);
        t.da[i] = double_of(pairs[i].a);
        t.db[i] = double_of(pairs[i].b);
        t.div_da[i] = double_of(division_pairs[i].a);
        t.div_db[i] = double_of(division_pairs[i].b);
    }
    for (int op = 0; op < 4; ++op) {
        const Chain& chain = chain_of(static_cast<Op>(op));
        t.chain_start[op] = real_load(chain.start);
        t.dchain_start[op] = double_of(chain.start);
        for (std::size_t i = 0; i < table_size; ++i) {
            t.chain[op][i] = real_load(chain.operands[i]);
            t.dchain[op][i] = double_of(chain.operands[i]);
        }
    }
    return t;
}

const Tables tables = make_tables();

constexpr mpfr_prec_t real6_precision = 40;

struct MpfrTables {
    mpfr_t a[table_size], b[table_size], div_a[table_size], div_b[table_size], chain[4][table_size];
    mpfr_t chain_start[4];
    MpfrTables() {
        auto set = [](mpfr_t x, double value) {
            mpfr_init2(x, real6_precision);
            mpfr_set_d(x, value, MPFR_RNDN);
        };
        for (std::size_t i = 0; i < table_size; ++i) {
            set(a[i], tables.da[i]);
            set(b[i], tables.db[i]);
            set(div_a[i], tables.div_da[i]);
            set(div_b[i], tables.div_db[i]);
            for (int op = 0; op < 4; ++op) set(chain[op][i], tables.dchain[op][i]);
        }
        for (int op = 0; op < 4; ++op) set(chain_start[op], tables.dchain_start[op]);
    }
    MpfrTables(const MpfrTables&) = delete;
    MpfrTables& operator=(const MpfrTables&) = delete;
    ~MpfrTables() {
        for (std::size_t i = 0; i < table_size; ++i) {
            mpfr_clears(a[i], b[i], div_a[i], div_b[i], static_cast<mpfr_ptr>(nullptr));
            for (auto& c : chain) mpfr_clear(c[i]);
        }
        for (auto& c : chain_start) mpfr_clear(c);
    }
};

MpfrTables& mpfr_tables() {
    static MpfrTables t;
    return t;
}

// ---- Kernels: one pass over a table, not inlined, so that callgrind can
// count each and every benchmark runs the same code ----

#define KERNEL [[gnu::noinline]]

template <Op op>
[[gnu::always_inline]] inline RealValueResult status_form(RealValue a, RealValue b) {
    if constexpr (op == Op::add) return real_add_status(a, b);
    if constexpr (op == Op::sub) return real_sub_status(a, b);
    if constexpr (op == Op::mul) return real_mul_status(a, b);
    return real_div_status(a, b);
}

template <Op op>
KERNEL void throughput_real6() {
    const bool divide = op == Op::div;
    const auto& a = divide ? tables.div_a : tables.a;
    const auto& b = divide ? tables.div_b : tables.b;
    for (std::size_t i = 0; i < table_size; ++i) {
        if constexpr (op == Op::compare) {
            RealOrder order = real_compare(a[i], b[i]);
            keep(order);
        } else {
            const RealValueResult r = status_form<op>(a[i], b[i]);
            // The members, each from a register, not the record.
            std::uint64_t value = r.value.word;
            bool overflow = r.overflow;
            keep(value);
            keep(overflow);
        }
    }
}

// The six-byte forms: load, operate, store, on every pair.
template <Op op>
KERNEL void throughput_bytes() {
    const auto& table = op == Op::div ? division_pairs : pairs;
    for (std::size_t i = 0; i < table_size; ++i) {
        if constexpr (op == Op::compare) {
            RealOrder order = real_compare(table[i].a, table[i].b);
            keep(order);
        } else {
            RealResult r{};
            if constexpr (op == Op::add) r = real_add_status(table[i].a, table[i].b);
            if constexpr (op == Op::sub) r = real_sub_status(table[i].a, table[i].b);
            if constexpr (op == Op::mul) r = real_mul_status(table[i].a, table[i].b);
            if constexpr (op == Op::div) r = real_div_status(table[i].a, table[i].b);
            keep(r);
        }
    }
}

template <Op op>
KERNEL void throughput_double() {
    const bool divide = op == Op::div;
    const auto& a = divide ? tables.div_da : tables.da;
    const auto& b = divide ? tables.div_db : tables.db;
    for (std::size_t i = 0; i < table_size; ++i) {
        if constexpr (op == Op::compare) {
            int order = static_cast<int>(a[i] > b[i]) - static_cast<int>(a[i] < b[i]);
            keep(order);
        } else {
            double r = 0;
            if constexpr (op == Op::add) r = a[i] + b[i];
            if constexpr (op == Op::sub) r = a[i] - b[i];
            if constexpr (op == Op::mul) r = a[i] * b[i];
            if constexpr (op == Op::div) r = a[i] / b[i];
            keep(r);
        }
    }
}

template <Op op>
KERNEL void throughput_mpfr() {
    static mpfr_t r;
    static const bool ready = (mpfr_init2(r, real6_precision), true);
    (void)ready;
    MpfrTables& t = mpfr_tables();
    const bool divide = op == Op::div;
    for (std::size_t i = 0; i < table_size; ++i) {
        mpfr_srcptr a = divide ? t.div_a[i] : t.a[i];
        mpfr_srcptr b = divide ? t.div_b[i] : t.b[i];
        if constexpr (op == Op::compare) {
            int order = mpfr_cmp(a, b);
            keep(order);
        } else {
            if constexpr (op == Op::add) mpfr_add(r, a, b, MPFR_RNDN);
            if constexpr (op == Op::sub) mpfr_sub(r, a, b, MPFR_RNDN);
            if constexpr (op == Op::mul) mpfr_mul(r, a, b, MPFR_RNDN);
            if constexpr (op == Op::div) mpfr_div(r, a, b, MPFR_RNDN);
            keep(r);
        }
    }
}

// The compare chain: each answer moves the walk through the pairs by one,
// two or three places, so that the next comparison waits for it.
template <typename Compare>
std::size_t compare_walk(Compare compare) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < table_size; ++i) at = (at + 2 + static_cast<std::size_t>(compare(at))) % table_size;
    return at;
}

template <Op op>
KERNEL void latency_real6() {
    if constexpr (op == Op::compare) {
        std::size_t at =
            compare_walk([](std::size_t i) { return static_cast<int>(real_compare(tables.a[i], tables.b[i])); });
        keep(at);
    } else {
        const auto& operands = tables.chain[static_cast<int>(op)];
        RealValue x = tables.chain_start[static_cast<int>(op)];
        for (std::size_t i = 0; i < table_size; ++i) {
            if constexpr (op == Op::add) x = real_add(x, operands[i]);
            if constexpr (op == Op::sub) x = real_sub(x, operands[i]);
            if constexpr (op == Op::mul) x = real_mul(x, operands[i]);
            if constexpr (op == Op::div) x = real_div(x, operands[i]);
        }
        keep(x);
    }
}

template <Op op>
KERNEL void latency_bytes() {
    if constexpr (op == Op::compare) {
        std::size_t at =
            compare_walk([](std::size_t i) { return static_cast<int>(real_compare(pairs[i].a, pairs[i].b)); });
        keep(at);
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

template <Op op>
KERNEL void latency_double() {
    if constexpr (op == Op::compare) {
        std::size_t at = compare_walk([](std::size_t i) {
            return static_cast<int>(tables.da[i] > tables.db[i]) - static_cast<int>(tables.da[i] < tables.db[i]);
        });
        keep(at);
    } else {
        const auto& operands = tables.dchain[static_cast<int>(op)];
        double x = tables.dchain_start[static_cast<int>(op)];
        for (std::size_t i = 0; i < table_size; ++i) {
            if constexpr (op == Op::add) x = x + operands[i];
            if constexpr (op == Op::sub) x = x - operands[i];
            if constexpr (op == Op::mul) x = x * operands[i];
            if constexpr (op == Op::div) x = x / operands[i];
        }
        keep(x);
    }
}

template <Op op>
KERNEL void latency_mpfr() {
    MpfrTables& t = mpfr_tables();
    if constexpr (op == Op::compare) {
        std::size_t at = compare_walk([&t](std::size_t i) {
            const int order = mpfr_cmp(t.a[i], t.b[i]);
            return static_cast<int>(order > 0) - static_cast<int>(order < 0);
        });
        keep(at);
    } else {
        static mpfr_t x;
        static const bool ready = (mpfr_init2(x, real6_precision), true);
        (void)ready;
        const int index = static_cast<int>(op);
        mpfr_set(x, t.chain_start[index], MPFR_RNDN);
        for (std::size_t i = 0; i < table_size; ++i) {
            if constexpr (op == Op::add) mpfr_add(x, x, t.chain[index][i], MPFR_RNDN);
            if constexpr (op == Op::sub) mpfr_sub(x, x, t.chain[index][i], MPFR_RNDN);
            if constexpr (op == Op::mul) mpfr_mul(x, x, t.chain[index][i], MPFR_RNDN);
            if constexpr (op == Op::div) mpfr_div(x, x, t.chain[index][i], MPFR_RNDN);
        }
        keep(x);
    }
}

using Kernel = void (*)();

struct Entry {
    const char* kind;  // throughput or latency
    Op op;
    const char* implementation;  // real6, bytes, double, mpfr
    Kernel kernel;
};

template <Op op>
void add_entries(std::vector<Entry>& entries) {
    entries.push_back({"throughput", op, "real6", throughput_real6<op>});
    entries.push_back({"throughput", op, "bytes", throughput_bytes<op>});
    entries.push_back({"throughput", op, "double", throughput_double<op>});
    entries.push_back({"throughput", op, "mpfr", throughput_mpfr<op>});
    entries.push_back({"latency", op, "real6", latency_real6<op>});
    entries.push_back({"latency", op, "bytes", latency_bytes<op>});
    entries.push_back({"latency", op, "double", latency_double<op>});
    entries.push_back({"latency", op, "mpfr", latency_mpfr<op>});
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

std::string name_of(const Entry& entry) {
    return std::string(entry.kind) + "/" + op_names[static_cast<int>(entry.op)] + "/" + entry.implementation;
}

// The time per operation: one kernel call is a pass of table_size operations.
void run_kernel(benchmark::State& state, Kernel kernel) {
    for (auto _ : state) kernel();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(table_size));
}

void print_ratios(const MedianReporter& reporter, const std::vector<Entry>& entries) {
    std::printf("\nMedian times in this run: Real6 (working form) over each baseline\n");
    for (const Entry& entry : entries) {
        if (std::strcmp(entry.implementation, "double") != 0 && std::strcmp(entry.implementation, "mpfr") != 0)
            continue;
        const std::string op = op_names[static_cast<int>(entry.op)];
        const double real6 = reporter.median(std::string(entry.kind) + "/" + op + "/real6");
        const double baseline = reporter.median(name_of(entry));
        if (real6 <= 0 || baseline <= 0) continue;
        std::printf("ratio %s %s %s %.3f\n", entry.kind, op.c_str(), entry.implementation, real6 / baseline);
    }
}

// The passes that callgrind counts, and nothing else (it collects inside
// this function only).
[[gnu::noinline]] void run_counted(Kernel kernel, long passes) {
    for (long i = 0; i < passes; ++i) kernel();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<Entry> entries = all_entries();
    if (argc == 3 && std::strncmp(argv[1], "--count=", 8) == 0) {
        const long passes = std::strtol(argv[1] + 8, nullptr, 10);
        mpfr_tables();  // built before counting starts
        for (const Entry& entry : entries) {
            if (name_of(entry) == argv[2]) run_counted(entry.kernel, passes);
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--kernels") == 0) {
        for (const Entry& entry : entries) std::printf("%s\n", name_of(entry).c_str());
        return 0;
    }
    for (const Entry& entry : entries) benchmark::RegisterBenchmark(name_of(entry).c_str(), run_kernel, entry.kernel);
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter, entries.size())) return 1;
    print_ratios(reporter, entries);
    return 0;
}
