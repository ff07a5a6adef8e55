// Real text conversions beside the host library's on double: parse_real
// against strtod and std::from_chars, format_real (fixed with 3 decimals,
// and exponent form with 11 significant digits) against snprintf and
// std::to_chars, each over the same table of varied inputs. Absolute times
// drift on a shared machine, so the run ends with the ratios of each pair,
// measured in the same run.
//
// `real_text_bench --count=N OP` (OP parse, fixed3 or exponent11) runs
// parse_real or format_real over the whole table N times and nothing else,
// for callgrind to count its instructions (bench/real_text_instructions.sh).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <console_runtime/real_text.h>
#include "median_reporter.h"

using namespace console_runtime;

namespace {

// The inputs: a table of varied texts, each iteration the next one, so
// that lengths, digit counts, exponents and signs vary as in real input
// and no branch learns one value. Small integers, decimals with up to six
// fraction digits, mantissas of 13 to 20 digits (past the exact range,
// where every step rounds), exponent forms from E-38 to E38, values next
// to the largest and the smallest, and zeros, either sign.
constexpr std::size_t text_count = 512;

struct Text {
    char bytes[40];
    std::uint16_t length;
};

std::vector<Text> make_texts() {
    std::mt19937_64 random(512);
    auto digits = [&random](int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
        if (text.size() > 1 && text[0] == '0') text[0] = '1';
        return text;
    };
    std::vector<Text> texts;
    for (std::size_t i = 0; i < text_count; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        switch (i % 8) {
        case 0: text += digits(1 + static_cast<int>(random() % 6)); break;
        case 1:
        case 2:
            text += digits(1 + static_cast<int>(random() % 6)) + "." + digits(1 + static_cast<int>(random() % 6));
            break;
        case 3: text += digits(13 + static_cast<int>(random() % 8)); break;
        case 4: text += "0." + digits(12 + static_cast<int>(random() % 6)); break;
        case 5:
        case 6:
            text += digits(1) + "." + digits(static_cast<int>(random() % 11)) + "E" +
                    std::to_string(static_cast<int>(random() % 77) - 38);
            break;
        default: {
            const char* const edges[] = {"1.7014118346E38", "2.9387358771E-39", "0", "0.0", "1E-39", "1.5E38"};
            text += edges[random() % 6];
            break;
        }
        }
        Text entry{};
        std::memcpy(entry.bytes, text.data(), text.size());
        entry.length = static_cast<std::uint16_t>(text.size());
        texts.push_back(entry);
    }
    return texts;
}

const std::vector<Text> texts = make_texts();

// Keeps the compiler from folding a value it can see or from dropping a
// result it thinks unused.
template <typename T>
void keep(T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

void parse_with_real_text(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Text& text = texts[next];
        RealParse parsed = parse_real(reinterpret_cast<const std::uint8_t*>(text.bytes), text.length);
        keep(parsed);
        next = (next + 1) % text_count;
    }
}

void parse_with_strtod(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        double parsed = std::strtod(texts[next].bytes, nullptr);
        keep(parsed);
        next = (next + 1) % text_count;
    }
}

void parse_with_from_chars(benchmark::State& state) {
    std::size_t next = 0;
    for (auto _ : state) {
        const Text& text = texts[next];
        double parsed = 0;
        std::from_chars(text.bytes, text.bytes + text.length, parsed);
        keep(parsed);
        next = (next + 1) % text_count;
    }
}

// The values of the texts, for the output side: Real6 as parse_real reads
// them, double as strtod does.
std::vector<Real6> make_values() {
    std::vector<Real6> values;
    values.reserve(texts.size());
    for (const Text& text : texts) {
        values.push_back(parse_real(reinterpret_cast<const std::uint8_t*>(text.bytes), text.length).value);
    }
    return values;
}

std::vector<double> make_doubles() {
    std::vector<double> values;
    values.reserve(texts.size());
    for (const Text& text : texts) values.push_back(std::strtod(text.bytes, nullptr));
    return values;
}

const std::vector<Real6> values = make_values();
const std::vector<double> doubles = make_doubles();

void format_with_real_text(benchmark::State& state, std::int16_t code) {
    std::size_t next = 0;
    for (auto _ : state) {
        RealText written = format_real(values[next], code);
        keep(written);
        next = (next + 1) % text_count;
    }
}

using Printer = int (*)(char* written, std::size_t capacity, double value);

int print_fixed3(char* written, std::size_t capacity, double value) {
    return std::snprintf(written, capacity, "%.3f", value);
}

int print_exponent11(char* written, std::size_t capacity, double value) {
    return std::snprintf(written, capacity, "%.10E", value);
}

void format_with_snprintf(benchmark::State& state, Printer print) {
    std::size_t next = 0;
    char written[64];
    for (auto _ : state) {
        print(written, sizeof written, doubles[next]);
        keep(written);
        next = (next + 1) % text_count;
    }
}

void format_with_to_chars(benchmark::State& state, std::chars_format form, int precision) {
    std::size_t next = 0;
    char written[64];
    for (auto _ : state) {
        std::to_chars(written, written + sizeof written, doubles[next], form, precision);
        keep(written);
        next = (next + 1) % text_count;
    }
}

// Names are "operation/implementation"; each ratio divides parse_real's
// or format_real's time by a host library's for the same operation over
// the same table, one line each, for scripts to read:
//   ratio text OP BASELINE VALUE
// (below 1: ours is faster).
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
    std::printf("\nMedian times in this run over %zu varied texts: ours over each baseline\n", text_count);
    for (const Pair& pair : pairs) {
        const double ours = reporter.median(std::string(pair.operation) + "/" + pair.ours);
        const double theirs = reporter.median(std::string(pair.operation) + "/" + pair.theirs);
        if (ours <= 0 || theirs <= 0) continue;
        std::printf("ratio text %s %s %.3f\n", pair.operation, pair.theirs, ours / theirs);
    }
}

// Registers every benchmark and gives their number.
std::size_t register_all() {
    std::size_t count = 0;
    const auto add = [&count](const char* name, auto... function_and_arguments) {
        benchmark::RegisterBenchmark(name, function_and_arguments...);
        ++count;
    };
    add("parse/parse_real", parse_with_real_text);
    add("parse/strtod", parse_with_strtod);
    add("parse/from_chars", parse_with_from_chars);
    add("fixed3/format_real", format_with_real_text, std::int16_t{3});
    add("fixed3/snprintf", format_with_snprintf, print_fixed3);
    add("fixed3/to_chars", format_with_to_chars, std::chars_format::fixed, 3);
    add("exponent11/format_real", format_with_real_text, std::int16_t{-11});
    add("exponent11/snprintf", format_with_snprintf, print_exponent11);
    add("exponent11/to_chars", format_with_to_chars, std::chars_format::scientific, 10);
    return count;
}

// The passes that callgrind counts, and nothing else (it collects inside
// this function only).
[[gnu::noinline]] void run_counted(const char* operation, long passes) {
    const bool parse = std::strcmp(operation, "parse") == 0;
    const std::int16_t code = std::strcmp(operation, "fixed3") == 0 ? 3 : -11;
    for (long pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < text_count; ++i) {
            if (parse) {
                RealParse parsed = parse_real(reinterpret_cast<const std::uint8_t*>(texts[i].bytes), texts[i].length);
                keep(parsed);
            } else {
                RealText written = format_real(values[i], code);
                keep(written);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strncmp(argv[1], "--count=", 8) == 0) {
        run_counted(argv[2], std::strtol(argv[1] + 8, nullptr, 10));
        return 0;
    }
    const std::size_t registered = register_all();
    MedianReporter reporter;
    if (!run_benchmarks(argc, argv, reporter, registered)) return 1;
    print_ratios(reporter);
    return 0;
}
