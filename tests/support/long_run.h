// The progress of a long test run on standard error, so that one who set
// it going knows how long it will take: its size at the start, its whole
// length as measured over the first hundredth, then every tenth done.
// Runs below a million steps say nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

class LongRun {
public:
    LongRun(const char* what, std::uint64_t total) : what_(what), total_(total) {
        if (!quiet()) std::fprintf(stderr, "%s: %llu in all\n", what_, static_cast<unsigned long long>(total_));
    }

    // Called with the number of steps done, after each step.
    void done(std::uint64_t count) {
        if (quiet() || count % (total_ / 100) != 0) return;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const std::uint64_t percent = count / (total_ / 100);
        if (percent == 1) {
            std::fprintf(stderr, "%s: about %.0f s in all\n", what_, seconds * 100);
        } else if (percent % 10 == 0) {
            std::fprintf(stderr, "%s: %llu%% after %.0f s\n", what_, static_cast<unsigned long long>(percent), seconds);
        }
    }

private:
    bool quiet() const { return total_ < 1000000; }

    const char* what_;
    std::uint64_t total_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
