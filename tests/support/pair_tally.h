// The tally of a comparison over many drawn operand pairs: its mismatches,
// the first 20 of them reported as failures, and the paths of the
// arithmetic that the draws must reach for the comparison to mean
// anything, each counted, shown in one line at the end and, on a run long
// enough, checked to be reached often enough.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include <console_runtime/real6.h>
#include "real6_hex.h"

// A result as a mismatch shows it: its six bytes, or "overflow".
inline std::string describe_result(console_runtime::RealResult r) {
    return r.overflow ? std::string("overflow") : to_hex(r.value);
}

// A path as the summary names it ("ties", "gaps of 36 to 45"), and how
// often the draws must reach it: more than once in every `one_in` pairs.
struct PathGoal {
    const char* name;
    std::uint64_t one_in;
};

class PairTally {
public:
    // A test names each path by its place in `goals`.
    explicit PairTally(std::span<const PathGoal> goals) : goals_(goals), reached_(goals.size()) {}

    void reach(std::size_t path) { ++reached_.at(path); }

    void report(const char* what, console_runtime::Real6 a, console_runtime::Real6 b, const std::string& got,
                const std::string& want) {
        if (++mismatches > 20) return;
        ADD_FAILURE() << what << " " << to_hex(a) << ", " << to_hex(b) << ": got " << got << ", want " << want;
    }

    // "N pairs: X name, Y name, ..." on standard output; on a run of at
    // least `long_enough` pairs, each path reached often enough.
    void expect_paths_reached(std::uint64_t pairs, std::uint64_t long_enough) const {
        std::string summary = std::to_string(pairs) + " pairs: ";
        for (std::size_t i = 0; i < goals_.size(); ++i) {
            summary += (i == 0 ? "" : ", ") + std::to_string(reached_[i]) + " " + goals_[i].name;
        }
        std::printf("%s\n", summary.c_str());
        if (pairs < long_enough) return;
        for (std::size_t i = 0; i < goals_.size(); ++i) {
            EXPECT_GT(reached_[i], pairs / goals_[i].one_in) << goals_[i].name;
        }
    }

    std::uint64_t mismatches = 0;

private:
    std::span<const PathGoal> goals_;
    std::vector<std::uint64_t> reached_;
};
