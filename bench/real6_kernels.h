// The kernels of real6_bench: each one pass over a table of operands in an
// implementation's own form, not inlined, so that callgrind can count each
// and every benchmark runs the same code; and the list of them all, by
// kind, operation and implementation.
//
//   - independent_kernel: the operation on every pair of a table (status
//     forms);
//   - latency_kernel: a chain of operations, each result the next one's
//     first operand (checking forms). The compare chain runs through the
//     comparison's answer: it picks which of two values the next
//     comparison takes, over the 65536 pairs of bigtable, so that a
//     predictor cannot learn the answers of a compare that branches and
//     run ahead of the chain;
//   - throughput_bytes, latency_bytes: Real6's six-byte forms, which load
//     and store around every operation, the kinds bytes and bytes_latency.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <console_runtime/real6.h>

#include "real6_operands.h"
#include "real6_peers.h"

namespace real6_bench {

// Internal to real6_bench.cpp, the one file that includes this, with the
// operands and the peers: one file, whose functions have internal
// linkage, as GCC's inlining of the kernels weighs them. Split into files
// compiled apart, or with external linkage, it keeps more out of line,
// and the counts of real6_instructions.sh move (cpp_bin_float's division
// by 40%).
namespace {  // NOLINT(cert-dcl59-cpp,google-build-namespaces)

// ---- The operands in each implementation's own form ----

template <typename Implementation>
struct Tables {
    using T = typename Implementation::T;
    struct Operands {
        std::vector<T> a, b, div_a, div_b;
    };
    std::array<Operands, pair_kinds> kinds;  // throughput, bigtable, near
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
    for (std::size_t kind = 0; kind < pair_kinds; ++kind) {
        const PairTable& table = pair_table(static_cast<Kind>(kind));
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

// ---- Kernels ----

#define KERNEL [[gnu::noinline]]

template <typename Implementation, Kind kind, Op op>
KERNEL void independent_kernel() {
    const auto& operands = tables_of<Implementation>().kinds[static_cast<std::size_t>(kind)];
    const auto& a = op == Op::div ? operands.div_a : operands.a;
    const auto& b = op == Op::div ? operands.div_b : operands.b;
    const std::size_t count = a.size();
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (op == Op::compare) {
            // Each implementation's order in its own type.
            auto order = Implementation::compare(a[i], b[i]);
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

// For each operation: Real6, its six-byte forms, then each peer.
template <Op op, typename... Peer>
void add_entries(std::vector<Entry>& entries, PeerList<Peer...>) {
    add_implementation<Real6Implementation, op>(entries);
    entries.push_back({Kind::bytes, op, Real6Implementation::name, throughput_bytes<op>, table_size});
    entries.push_back({Kind::bytes_latency, op, Real6Implementation::name, latency_bytes<op>, latency_operations(op)});
    (add_implementation<Peer, op>(entries), ...);
}

// Every kernel, in the order of the benchmarks' output.
inline std::vector<Entry> all_entries() {
    std::vector<Entry> entries;
    add_entries<Op::add>(entries, Peers{});
    add_entries<Op::sub>(entries, Peers{});
    add_entries<Op::mul>(entries, Peers{});
    add_entries<Op::div>(entries, Peers{});
    add_entries<Op::compare>(entries, Peers{});
    return entries;
}

// The peers' names, the baselines of the ratios.
template <typename... Peer>
constexpr std::array<const char*, sizeof...(Peer)> names_of(PeerList<Peer...>) {
    return {Peer::name...};
}

inline constexpr auto baselines = names_of(Peers{});

}  // namespace

}  // namespace real6_bench
