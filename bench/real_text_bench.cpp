// Real text conversions beside the host library's on double: parse_real
// against strtod and std::from_chars, format_real (fixed with 3 decimals,
// and exponent form with 11 significant digits) against snprintf and
// std::to_chars. Absolute times drift on a shared machine, so the run ends
// with the ratios of each pair, measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <console_runtime/real_text.h>
#include "median_reporter.h"

using namespace console_runtime;

namespace {

const char* const sample_texts[] = {"3.14159", "123456.789", "1E15", "-0.0625"};

// Keeps the compiler from folding a value it can see or from dropping a
// result it thinks unused.
template <typename T>
void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

template <typename T>
void hide(T& value) {
    asm volatile("" : "+m"(value));
}

void parse_with_real_text(benchmark::State& state, const char* text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const auto length = static_cast<std::uint16_t>(std::strlen(text));
    for (auto _ : state) {
        const std::uint8_t* input = bytes;
        asm volatile("" : "+r"(input));
        RealParse parsed = parse_real(input, length);
        keep(parsed);
    }
}

void parse_with_strtod(benchmark::State& state, const char* text) {
    for (auto _ : state) {
        const char* input = text;
        asm volatile("" : "+r"(input));
        double parsed = std::strtod(input, nullptr);
        keep(parsed);
    }
}

void parse_with_from_chars(benchmark::State& state, const char* text) {
    const std::size_t length = std::strlen(text);
    for (auto _ : state) {
        const char* input = text;
        asm volatile("" : "+r"(input));
        double parsed = 0;
        std::from_chars(input, input + length, parsed);
        keep(parsed);
    }
}

void format_with_real_text(benchmark::State& state, const char* text, std::int16_t code) {
    Real6 value =
        parse_real(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::uint16_t>(std::strlen(text))).value;
    for (auto _ : state) {
        hide(value);
        RealText written = format_real(value, code);
        keep(written);
    }
}

using Printer = int (*)(char* written, std::size_t capacity, double value);

int print_fixed3(char* written, std::size_t capacity, double value) {
    return std::snprintf(written, capacity, "%.3f", value);
}

int print_exponent11(char* written, std::size_t capacity, double value) {
    return std::snprintf(written, capacity, "%.10E", value);
}

void format_with_snprintf(benchmark::State& state, const char* text, Printer print) {
    double value = std::strtod(text, nullptr);
    char written[64];
    for (auto _ : state) {
        hide(value);
        print(written, sizeof written, value);
        keep(written);
    }
}

void format_with_to_chars(benchmark::State& state, const char* text, std::chars_format form, int precision) {
    double value = std::strtod(text, nullptr);
    char written[64];
    for (auto _ : state) {
        hide(value);
        std::to_chars(written, written + sizeof written, value, form, precision);
        keep(written);
    }
}

// Names are "operation/implementation/text"; each ratio divides one
// implementation's time by another's for the same operation and text.
void print_ratios(const MedianReporter& reporter) {
    struct Pair {
        const char* operation;
        const char* ours;
        const char* theirs;
    };
    const Pair pairs[] = {
        {"parse", "parse_real", "strtod"},         {"parse", "parse_real", "from_chars"},
        {"fixed3", "format_real", "snprintf"},     {"fixed3", "format_real", "to_chars"},
        {"exponent11", "format_real", "snprintf"}, {"exponent11", "format_real", "to_chars"},
    };
    std::printf("\nRatios in this run (below 1: ours is faster)\n");
    for (const Pair& pair : pairs) {
        for (const char* text : sample_texts) {
            const double ours = reporter.median(std::string(pair.operation) + "/" + pair.ours + "/" + text);
            const double theirs = reporter.median(std::string(pair.operation) + "/" + pair.theirs + "/" + text);
            if (ours <= 0 || theirs <= 0) continue;
            std::printf("  %-10s %-11s / %-10s %-11s %.2f\n", pair.operation, pair.ours, pair.theirs, text,
                        ours / theirs);
        }
    }
}

void register_all() {
    for (const char* text : sample_texts) {
        const std::string suffix = std::string("/") + text;
        benchmark::RegisterBenchmark(("parse/parse_real" + suffix).c_str(), parse_with_real_text, text);
        benchmark::RegisterBenchmark(("parse/strtod" + suffix).c_str(), parse_with_strtod, text);
        benchmark::RegisterBenchmark(("parse/from_chars" + suffix).c_str(), parse_with_from_chars, text);
    }
    for (const char* text : sample_texts) {
        const std::string suffix = std::string("/") + text;
        benchmark::RegisterBenchmark(("fixed3/format_real" + suffix).c_str(), format_with_real_text, text,
                                     std::int16_t{3});
        benchmark::RegisterBenchmark(("fixed3/snprintf" + suffix).c_str(), format_with_snprintf, text, print_fixed3);
        benchmark::RegisterBenchmark(("fixed3/to_chars" + suffix).c_str(), format_with_to_chars, text,
                                     std::chars_format::fixed, 3);
    }
    for (const char* text : sample_texts) {
        const std::string suffix = std::string("/") + text;
        benchmark::RegisterBenchmark(("exponent11/format_real" + suffix).c_str(), format_with_real_text, text,
                                     std::int16_t{-11});
        benchmark::RegisterBenchmark(("exponent11/snprintf" + suffix).c_str(), format_with_snprintf, text,
                                     print_exponent11);
        benchmark::RegisterBenchmark(("exponent11/to_chars" + suffix).c_str(), format_with_to_chars, text,
                                     std::chars_format::scientific, 10);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter)) return 1;
    print_ratios(reporter);
    return 0;
}
