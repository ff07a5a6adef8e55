// The Python module's conversions (python/src/), called from C++ in an
// embedded Python, on arrays made from the input: a dtype the module takes
// or one it refuses, up to three axes of any extent up to 4 with byte
// strides of any sign and alignment, over a buffer of the input's own
// bytes. Each result is checked element by element against the run time's
// routines on the elements as numpy copies them out (ascontiguousarray),
// each refusal against the kinds the module takes; an out that is given
// gets exactly its elements written, and no other byte of its buffer
// changes. The sanitizers watch the module's code, which this build
// compiles; Python and numpy are Debian's.

#include <pybind11/embed.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <console_runtime/real6_double.h>
#include <console_runtime/real_text.h>

#include "conversions.h"
#include "fuzz_support.h"

namespace py = pybind11;

using console_runtime::Real6;

namespace {

enum class Function : std::uint8_t { to_double, format, from_double, from_double_out, parse };

// What an input is made as: a numpy dtype over the buffer, or a Python
// object of another kind; and whether the function takes it.
enum class Form : std::uint8_t { array, last_axis_6, bytes, bytearray, memoryview, array_h, scalar, masked };

struct InputKind {
    const char* dtype;  // for an array; parse's str and bytes widths come from the input
    Form form;
    bool taken;
};

constexpr InputKind six_byte_kinds[] = {
    {"V6", Form::array, true},       {"S6", Form::array, true},     {"u1", Form::last_axis_6, true},
    {"u1", Form::bytes, true},       {"u1", Form::bytearray, true}, {"u1", Form::memoryview, true},
    {"u1", Form::array_h, true},     {"V6", Form::scalar, true},    {"i1", Form::last_axis_6, false},
    {"f8", Form::array, false},      {"V8", Form::array, false},    {"V6", Form::masked, false},
    {"<i2,<i4", Form::array, false},
};

constexpr InputKind number_kinds[] = {
    {"<f8", Form::array, true},   {">f8", Form::array, true}, {"<f4", Form::array, true},   {">f4", Form::array, true},
    {"<f2", Form::array, true},   {"i1", Form::array, true},  {"<i2", Form::array, true},   {"<i4", Form::array, true},
    {">i4", Form::array, true},   {"<i8", Form::array, true}, {"u1", Form::array, true},    {"<u2", Form::array, true},
    {"<u4", Form::array, true},   {"<u8", Form::array, true}, {">u8", Form::array, true},   {"?", Form::array, false},
    {"<c16", Form::array, false}, {"V6", Form::array, false}, {"<f8", Form::masked, false}, {"<f8", Form::scalar, true},
};

constexpr InputKind text_kinds[] = {
    {"<U", Form::array, true},  {">U", Form::array, true},   {"S", Form::array, true},
    {"<U", Form::scalar, true}, {"<f8", Form::array, false}, {"S", Form::masked, false},
};

// The buffer the arrays lie in: the input's bytes, and room for an out.
constexpr std::size_t buffer_bytes = 512;

struct Layout {
    std::vector<py::ssize_t> shape;
    std::vector<py::ssize_t> strides;
    py::ssize_t offset = 0;
};

Layout read_layout(FieldReader& input, py::ssize_t item_bytes) {
    Layout layout;
    const int axes = input.byte() % 4;
    for (int axis = 0; axis < axes; ++axis) {
        layout.shape.push_back(input.byte() % 5);
        // Mostly the item's size or a multiple, sometimes any byte count.
        const auto raw = static_cast<std::int8_t>(input.byte());
        layout.strides.push_back((raw & 1) != 0 ? raw / 2 * item_bytes / 2 : raw / 2);
    }
    layout.offset = input.byte() % 256;
    return layout;
}

py::module_ numpy() { return py::module_::import("numpy"); }

// A kind's dtype; parse's str and bytes kinds are 1 to 8 characters wide.
py::dtype dtype_of(const InputKind& kind, std::size_t text_width) {
    std::string name = kind.dtype;
    if (name == "<U" || name == ">U" || name == "S") name += std::to_string(text_width % 8 + 1);
    return py::dtype(name);
}

// An array of `dtype` over `memory` (a bytearray), or None where numpy
// finds the layout beyond the buffer.
py::object strided_array(const py::object& memory, const py::dtype& dtype, const Layout& layout) {
    try {
        return numpy().attr("ndarray")(py::cast(layout.shape), dtype, memory, layout.offset, py::cast(layout.strides));
    } catch (const py::error_already_set&) {
        return py::none();
    }
}

// The bytes of each element in C order, as numpy copies them, in the
// machine's byte order.
std::vector<std::uint8_t> element_bytes(const py::array& array) {
    py::array contiguous = numpy().attr("ascontiguousarray")(array);
    if (!contiguous.dtype().attr("isnative").cast<bool>())
        contiguous = contiguous.attr("astype")(contiguous.dtype().attr("newbyteorder")("="));
    const auto* data = static_cast<const std::uint8_t*>(contiguous.data());
    return {data, data + contiguous.nbytes()};
}

// The bytes of any buffer, as bytes(buffer) gives them.
std::string bytes_of(const py::object& buffer) {
    return py::module_::import("builtins").attr("bytes")(buffer).cast<std::string>();
}

std::string type_of(const py::error_already_set& error) { return py::str(error.type().attr("__name__")); }

// The six-byte values an input holds, one after another, as the module's
// rules read them; false when the function must refuse it.
bool six_byte_values(const py::object& values, const InputKind& kind, std::vector<std::uint8_t>& bytes) {
    if (!kind.taken) return false;
    if (kind.form == Form::bytes || kind.form == Form::bytearray || kind.form == Form::array_h ||
        kind.form == Form::memoryview) {
        const std::string raw = bytes_of(values);
        bytes.assign(raw.begin(), raw.end());
        return bytes.size() % 6 == 0;
    }
    bytes = element_bytes(numpy().attr("asarray")(values));
    return true;
}

void check_to_double(const py::object& values, const InputKind& kind) {
    std::vector<std::uint8_t> bytes;
    const bool taken = six_byte_values(values, kind, bytes);
    py::array result;
    try {
        result = real6_python::to_double(values);
    } catch (const py::type_error&) {
        FUZZ_CHECK(!taken, "to_double refused an input it takes");
        return;
    }
    FUZZ_CHECK(taken, "to_double took an input it refuses");
    FUZZ_CHECK(static_cast<std::size_t>(result.size()) * 6 == bytes.size(), "to_double gave another count");
    const std::vector<std::uint8_t> doubles = element_bytes(result);
    for (std::size_t i = 0; i * 6 < bytes.size(); ++i) {
        Real6 value;
        std::memcpy(value.bytes, &bytes[i * 6], 6);
        // The bits, so that -0.0 is not 0.0.
        const double expected = static_cast<double>(value_of(value));
        std::uint64_t expected_bits = 0;
        std::uint64_t bits = 0;
        std::memcpy(&expected_bits, &expected, 8);
        std::memcpy(&bits, &doubles[i * 8], 8);
        FUZZ_CHECK(bits == expected_bits, "to_double of " + hex_of(value.bytes, 6, " "));
    }
}

void check_format(const py::object& values, const InputKind& kind, std::int16_t width, std::int16_t decimals) {
    std::vector<std::uint8_t> bytes;
    const bool taken = six_byte_values(values, kind, bytes);
    py::array result;
    try {
        result = real6_python::format(values, width, decimals);
    } catch (const py::type_error&) {
        FUZZ_CHECK(!taken, "format refused an input it takes");
        return;
    }
    FUZZ_CHECK(taken, "format took an input it refuses");
    std::vector<std::string> fields;
    std::size_t longest = std::max<std::size_t>(width > 0 ? static_cast<std::size_t>(width) : 0, 1);
    for (std::size_t i = 0; i * 6 < bytes.size(); ++i) {
        Real6 value;
        std::memcpy(value.bytes, &bytes[i * 6], 6);
        const console_runtime::RealField field = console_runtime::real_field(value, width, decimals);
        fields.push_back(std::string(field.blanks, ' ') +
                         std::string(reinterpret_cast<const char*>(field.text.bytes), field.text.length));
        longest = std::max(longest, fields.back().size());
    }
    FUZZ_CHECK(static_cast<std::size_t>(result.itemsize()) == 4 * longest,
               "format's result is not as wide as its longest field");
    const std::vector<std::uint8_t> texts = element_bytes(result);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        for (std::size_t c = 0; c < longest; ++c) {
            std::uint32_t character = 0;
            std::memcpy(&character, &texts[(i * longest + c) * 4], 4);
            const std::uint32_t expected = c < fields[i].size() ? static_cast<std::uint8_t>(fields[i][c]) : 0;
            FUZZ_CHECK(character == expected, "format's field " + std::to_string(i) + ": " + fields[i]);
        }
    }
}

// A call's result: its values, and under errors="mask" the bytes of its
// mask, one a value.
struct Outcome {
    py::object values;
    std::vector<std::uint8_t> marks;
};

Outcome outcome_of(const py::object& result, bool mask_policy) {
    if (!mask_policy) return {result, {}};
    const py::tuple pair = result;
    return {pair[0], element_bytes(pair[1])};
}

// What from_double makes of one number of a numpy dtype: its six bytes,
// or a refusal and the exception it raises.
struct Conversion {
    Real6 value;
    const char* refusal;  // null, "ValueError" or "OverflowError"
};

Conversion convert_model(const std::uint8_t* at, char kind, std::size_t size) {
    long double exact = 0;
    if (kind == 'f' && size == 8) {
        double number;
        std::memcpy(&number, at, 8);
        exact = static_cast<long double>(number);
    } else if (kind == 'f' && size == 4) {
        float number;
        std::memcpy(&number, at, 4);
        exact = static_cast<long double>(number);
    } else if (kind == 'f') {
        // A half float's value, from its fields.
        std::uint16_t half;
        std::memcpy(&half, at, 2);
        const int exponent = half >> 10 & 0x1F;
        const long double fraction = half & 0x3FF;
        if (exponent == 0x1F) {
            exact = fraction == 0 ? HUGE_VALL : std::nanl("");
        } else {
            exact = exponent == 0 ? std::ldexp(fraction, -24) : std::ldexp(1024 + fraction, exponent - 25);
        }
        if ((half & 0x8000) != 0) exact = -exact;
    } else {
        std::uint64_t word = 0;
        std::memcpy(&word, at, size);
        if (kind == 'i' && (word >> (size * 8 - 1) & 1) != 0 && size < 8) word |= ~std::uint64_t{0} << (size * 8);
        exact =
            kind == 'i' ? static_cast<long double>(static_cast<std::int64_t>(word)) : static_cast<long double>(word);
    }
    const auto number = static_cast<double>(exact);
    if (!std::isnan(exact) && static_cast<long double>(number) != exact) return {{}, "ValueError"};
    const console_runtime::RealFromDouble result = console_runtime::real_from_double(number);
    switch (result.status) {
    case console_runtime::DoubleStatus::converted: return {result.value, nullptr};
    case console_runtime::DoubleStatus::overflow: return {{}, "OverflowError"};
    case console_runtime::DoubleStatus::not_finite: break;
    }
    return {{}, "ValueError"};
}

// The flat index that an exception's `index` names.
py::ssize_t flat_index(const py::object& index, const std::vector<py::ssize_t>& shape) {
    if (py::isinstance<py::int_>(index)) return index.cast<py::ssize_t>();
    const auto axes = index.cast<std::vector<py::ssize_t>>();
    py::ssize_t flat = 0;
    for (std::size_t axis = 0; axis < axes.size(); ++axis) flat = flat * shape[axis] + axes[axis];
    return flat;
}

// The out of a from_double call: an array of one of the six-byte kinds
// over the buffer, and where its elements lie.
struct OutTarget {
    py::object array;
    const InputKind* kind;
    std::vector<py::ssize_t> offsets;  // of each element in C order, in the buffer
    bool same_shape;
};

OutTarget out_target(const py::object& memory, const InputKind& kind, const Layout& layout, bool same_shape) {
    OutTarget target{strided_array(memory, py::dtype(kind.dtype), layout), &kind, {}, same_shape};
    py::ssize_t count = 1;
    for (const py::ssize_t extent : layout.shape) count *= extent;
    for (py::ssize_t flat = 0; flat < count; ++flat) {
        py::ssize_t at = layout.offset;
        py::ssize_t rest = flat;
        for (std::size_t axis = layout.shape.size(); axis-- > 0;) {
            at += rest % layout.shape[axis] * layout.strides[axis];
            rest /= layout.shape[axis];
        }
        target.offsets.push_back(at);
    }
    return target;
}

// from_double, with a new result or into an out, under errors="raise" or
// "mask".
void check_from_double(const py::object& numbers, const InputKind& kind, const OutTarget* target,
                       const py::object& memory, bool mask_policy) {
    const py::array numbers_array = numpy().attr("asarray")(numbers);
    const std::vector<std::uint8_t> number_bytes = element_bytes(numbers_array);
    const auto item = static_cast<std::size_t>(numbers_array.itemsize());
    const std::size_t count = number_bytes.size() / item;
    const char number_kind = numbers_array.dtype().kind();
    const std::vector<py::ssize_t> shape(numbers_array.shape(), numbers_array.shape() + numbers_array.ndim());
    const bool out_taken = target == nullptr || (target->kind->taken && target->same_shape);
    const py::object out = target == nullptr ? py::none() : target->array;
    const std::string before = bytes_of(memory);
    // Elements that overlap keep their last write, which the check does
    // not model: only the bytes outside them are checked then.
    std::vector<py::ssize_t> sorted;
    if (target != nullptr) sorted = target->offsets;
    std::sort(sorted.begin(), sorted.end());
    bool overlapping = false;
    for (std::size_t i = 1; i < sorted.size(); ++i) overlapping = overlapping || sorted[i] - sorted[i - 1] < 6;
    py::object result;
    try {
        result = real6_python::from_double(numbers, out, {py::str(mask_policy ? "mask" : "raise")});
    } catch (const py::type_error&) {
        FUZZ_CHECK(!kind.taken || !out_taken, "from_double refused an input it takes");
        FUZZ_CHECK(bytes_of(memory) == before, "from_double wrote before it refused");
        return;
    } catch (const py::error_already_set& error) {
        FUZZ_CHECK(!mask_policy, "from_double raised " + type_of(error) + " under mask");
        const py::ssize_t first = flat_index(error.value().attr("index"), shape);
        FUZZ_CHECK(first >= 0 && static_cast<std::size_t>(first) < count, "index out of range");
        for (py::ssize_t i = 0; i <= first; ++i) {
            const Conversion model =
                convert_model(&number_bytes[static_cast<std::size_t>(i) * item], number_kind, item);
            FUZZ_CHECK((model.refusal != nullptr) == (i == first),
                       "from_double stopped elsewhere than the first refusal");
            if (i == first) FUZZ_CHECK(type_of(error) == model.refusal, "from_double raised " + type_of(error));
        }
        if (target != nullptr && !overlapping) {
            const std::vector<py::ssize_t>& offsets = target->offsets;
            const std::string after = bytes_of(memory);
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                const Conversion model = convert_model(&number_bytes[i * item], number_kind, item);
                const std::string expected = static_cast<py::ssize_t>(i) < first
                                                 ? std::string(reinterpret_cast<const char*>(model.value.bytes), 6)
                                                 : before.substr(static_cast<std::size_t>(offsets[i]), 6);
                FUZZ_CHECK(after.substr(static_cast<std::size_t>(offsets[i]), 6) == expected,
                           "from_double's out at " + std::to_string(i));
            }
        }
        return;
    }
    FUZZ_CHECK(kind.taken && out_taken, "from_double took an input it refuses");
    const Outcome outcome = outcome_of(result, mask_policy);
    const py::object& values = outcome.values;
    const std::vector<std::uint8_t>& marks = outcome.marks;
    if (target != nullptr) FUZZ_CHECK(values.is(out), "from_double did not give its out");
    if (overlapping) return;
    const std::vector<std::uint8_t> written = element_bytes(numpy().attr("asarray")(values));
    FUZZ_CHECK(written.size() == count * 6, "from_double gave another count");
    for (std::size_t i = 0; i < count; ++i) {
        const Conversion model = convert_model(&number_bytes[i * item], number_kind, item);
        FUZZ_CHECK(model.refusal == nullptr || mask_policy, "from_double took a number it refuses");
        if (mask_policy) FUZZ_CHECK((marks[i] != 0) == (model.refusal != nullptr), "from_double's mask");
        FUZZ_CHECK(std::memcmp(&written[i * 6], model.value.bytes, 6) == 0,
                   "from_double at " + std::to_string(i) + ": " + hex_of(&number_bytes[i * item], item, " "));
    }
    if (target != nullptr) {
        // No byte of the buffer but the out's elements changed.
        std::string expected = before;
        for (std::size_t i = 0; i < target->offsets.size(); ++i)
            std::memcpy(&expected[static_cast<std::size_t>(target->offsets[i])], &written[i * 6], 6);
        FUZZ_CHECK(bytes_of(memory) == expected, "from_double wrote outside its out");
    }
}

// parse_real's token in one text: characters up to 0x20 dropped around
// it, 1 to 64 left, each below 0x80.
console_runtime::RealParse parse_model(const std::uint8_t* item, std::size_t size, std::size_t unit) {
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < size; i += unit) {
        std::uint32_t code = 0;
        std::memcpy(&code, item + i, unit);
        codes.push_back(code);
    }
    while (!codes.empty() && codes.back() <= 0x20) codes.pop_back();
    std::size_t first = 0;
    while (first < codes.size() && codes[first] <= 0x20) ++first;
    const std::size_t length = codes.size() - first;
    if (length < 1 || length > 64) return {{}, false};
    std::uint8_t token[64];
    for (std::size_t i = 0; i < length; ++i) {
        if (codes[first + i] >= 0x80) return {{}, false};
        token[i] = static_cast<std::uint8_t>(codes[first + i]);
    }
    return console_runtime::parse_real(token, static_cast<std::uint16_t>(length));
}

void check_parse(const py::object& texts, const InputKind& kind, bool mask_policy) {
    py::object result;
    try {
        result = real6_python::parse(texts, {py::str(mask_policy ? "mask" : "raise")});
    } catch (const py::type_error&) {
        FUZZ_CHECK(!kind.taken, "parse refused texts it takes");
        return;
    } catch (const py::error_already_set& error) {
        FUZZ_CHECK(!mask_policy && type_of(error) == "ValueError", "parse raised " + type_of(error));
        return;  // the index is checked under mask, on the same texts
    }
    FUZZ_CHECK(kind.taken, "parse took texts it refuses");
    const py::array array = numpy().attr("asarray")(texts);
    const std::vector<std::uint8_t> items = element_bytes(array);
    const auto size = static_cast<std::size_t>(array.itemsize());
    const std::size_t unit = array.dtype().kind() == 'U' ? 4 : 1;
    const Outcome outcome = outcome_of(result, mask_policy);
    const py::object& values = outcome.values;
    const std::vector<std::uint8_t>& marks = outcome.marks;
    const std::vector<std::uint8_t> read = element_bytes(values);
    for (std::size_t i = 0; size > 0 && i < items.size() / size; ++i) {
        const console_runtime::RealParse model = parse_model(&items[i * size], size, unit);
        FUZZ_CHECK(model.valid || mask_policy, "parse read a text it refuses");
        if (mask_policy) FUZZ_CHECK((marks[i] != 0) == !model.valid, "parse's mask at " + std::to_string(i));
        const Real6 expected = model.valid ? model.value : console_runtime::real_zero;
        FUZZ_CHECK(std::memcmp(&read[i * 6], expected.bytes, 6) == 0, "parse at " + std::to_string(i));
    }
}

// An input of `kind` over `memory` with `layout`, or None.
py::object make_input(const InputKind& kind, const py::object& memory, const Layout& layout, std::size_t text_width) {
    const py::dtype dtype = dtype_of(kind, text_width);
    Layout shaped = layout;
    switch (kind.form) {
    case Form::array: return strided_array(memory, dtype, layout);
    case Form::last_axis_6:
        shaped.shape.push_back(6);
        shaped.strides.push_back(shaped.strides.empty() ? 1 : (shaped.strides.back() % 3) + 1);
        return strided_array(memory, dtype, shaped);
    case Form::scalar: {
        shaped.shape.clear();
        shaped.strides.clear();
        const py::object array = strided_array(memory, dtype, shaped);
        try {
            return array.is_none() ? array : array[py::tuple()];
        } catch (const py::error_already_set&) {
            return py::none();  // a str beyond U+10FFFF has no scalar
        }
    }
    case Form::masked: {
        const py::object array = strided_array(memory, dtype, layout);
        return array.is_none() ? array : numpy().attr("ma").attr("masked_array")(array);
    }
    default: break;
    }
    // The buffers: the bytes from the offset, as many as the layout's
    // first extent says, six a value (and one over, now and then).
    const auto start = static_cast<std::size_t>(layout.offset);
    const std::size_t length =
        std::min(buffer_bytes / 2 - start % (buffer_bytes / 2),
                 static_cast<std::size_t>(layout.shape.empty() ? 1 : layout.shape[0]) * 6 + layout.strides.size() % 2);
    py::object view =
        py::memoryview(memory)[py::slice(static_cast<py::ssize_t>(start), static_cast<py::ssize_t>(start + length), 1)];
    switch (kind.form) {
    case Form::bytes: return view.attr("tobytes")();
    case Form::bytearray: return py::module_::import("builtins").attr("bytearray")(view);
    case Form::memoryview: return view;
    case Form::array_h:
        if (length % 2 != 0) return py::none();
        return py::module_::import("array").attr("array")("H", view.attr("tobytes")());
    default: return py::none();
    }
}

}  // namespace

// Python keeps objects for the life of the process, some of them where
// LeakSanitizer finds no pointer to them: its own allocations are not
// counted as leaks, the module's and this target's still are.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpython3\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Python's caches grow on most inputs, and libFuzzer would run each
    // such input again under LeakSanitizer, which scans all of Python's
    // memory: a hundred inputs a second in place of thousands. Leaks are
    // looked for once, at the end (above); libFuzzer reads its flags after
    // this, so one more goes on the command line.
    static std::vector<char*> arguments(*argv, *argv + *argc);
    static char no_leak_runs[] = "-detect_leaks=0";
    arguments.push_back(no_leak_runs);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    // Every block through malloc, where AddressSanitizer sees it.
    setenv("PYTHONMALLOC", "malloc", 1);
    py::initialize_interpreter(false);
    numpy();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FieldReader input{data, size};
    const auto function = static_cast<Function>(input.byte() % 5);
    const std::uint8_t kind_choice = input.byte();
    const bool mask_policy = (kind_choice & 0x80) != 0;
    const auto width = static_cast<std::int16_t>(int{input.byte()} - 128);
    const auto decimals = static_cast<std::int16_t>(int{input.byte()} % 16 - 3);
    const std::size_t text_width = input.byte() % 9;
    const InputKind* kinds = six_byte_kinds;
    std::size_t kind_count = std::size(six_byte_kinds);
    if (function == Function::from_double || function == Function::from_double_out) {
        kinds = number_kinds;
        kind_count = std::size(number_kinds);
    } else if (function == Function::parse) {
        kinds = text_kinds;
        kind_count = std::size(text_kinds);
    }
    const InputKind& kind = kinds[(kind_choice & 0x7F) % kind_count];
    const py::ssize_t item_bytes = kind.form == Form::array ? dtype_of(kind, text_width).itemsize() : 6;
    const Layout layout = read_layout(input, item_bytes);
    const Layout out_layout = read_layout(input, 6);
    const std::uint8_t out_choice = input.byte();
    // The buffer: the rest of the input, then zeros.
    std::string bytes(buffer_bytes, '\0');
    std::memcpy(bytes.data(), input.rest(), std::min(input.rest_size(), buffer_bytes));
    const py::object memory = py::module_::import("builtins").attr("bytearray")(py::bytes(bytes));
    const py::object values = make_input(kind, memory, layout, text_width);
    if (values.is_none()) return 0;
    switch (function) {
    case Function::to_double: check_to_double(values, kind); break;
    case Function::format: check_format(values, kind, width, decimals); break;
    case Function::from_double: check_from_double(values, kind, nullptr, memory, mask_policy); break;
    case Function::from_double_out: {
        // The out lies in the same buffer, over the numbers' bytes or
        // after them, of the numbers' shape or (now and then) another.
        const py::array numbers = numpy().attr("asarray")(values);
        Layout shaped = out_layout;
        shaped.shape.assign(numbers.shape(), numbers.shape() + numbers.ndim());
        shaped.strides.resize(shaped.shape.size(), 6);
        if ((out_choice & 1) != 0) shaped.offset += static_cast<py::ssize_t>(buffer_bytes / 2);
        const bool same_shape = (out_choice & 2) == 0 || shaped.shape.empty();
        if (!same_shape) shaped.shape[0] += 1;
        const InputKind& out_kind = six_byte_kinds[(out_choice >> 2) % std::size(six_byte_kinds)];
        if (out_kind.form != Form::array) break;
        const OutTarget target = out_target(memory, out_kind, shaped, same_shape);
        if (target.array.is_none()) break;
        check_from_double(values, kind, &target, memory, mask_policy);
        break;
    }
    case Function::parse: check_parse(values, kind, mask_policy); break;
    }
    return 0;
}
