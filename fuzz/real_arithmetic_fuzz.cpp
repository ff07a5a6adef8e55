// Real6 arithmetic on arbitrary operand pairs against the exact model of
// the unit tests: every status form gives the model's six bytes and
// overflow indication, the comparison its order, and the conversion of an
// integer its exact value. Sums and products do not depend on the operand
// order, and a difference is the sum with the sign of b inverted.

#include <cstring>

#include "fuzz_support.h"
#include "real6_reference.h"

using namespace console_runtime;

namespace {

bool same_bytes(Real6 a, Real6 b) { return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0; }

// Equal results: the same overflow indication and, without overflow, the
// same six bytes (an overflowed value is meaningless).
bool same_result(RealResult result, ReferenceResult reference) {
    return result.overflow == reference.overflow && (result.overflow || same_bytes(result.value, reference.value));
}

std::string describe(const char* operation, Real6 a, Real6 b, RealResult result, ReferenceResult reference) {
    return std::string(operation) + "(" + to_hex(a) + ", " + to_hex(b) + ") gave " + to_hex(result.value) +
           (result.overflow ? "overflow" : "") + ", the model " + to_hex(reference.value) +
           (reference.overflow ? "overflow" : "");
}

Real6 negated(Real6 x) {
    x.bytes[5] = static_cast<std::uint8_t>(x.bytes[5] ^ 0x80);
    return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FieldReader fields{data, size};
    const Real6 a = fields.real();
    const Real6 b = fields.real();
    const auto n = static_cast<std::int32_t>(fields.word() | std::uint32_t{fields.word()} << 16);

    const RealResult sum = real_add_status(a, b);
    const ReferenceResult reference_sum = reference_add(a, b);
    FUZZ_CHECK(same_result(sum, reference_sum), describe("real_add", a, b, sum, reference_sum));
    const RealResult swapped_sum = real_add_status(b, a);
    // Adding a zero gives the other operand as it stands, so only two
    // nonzero operands must commute to the same bytes.
    if (!real_is_zero(a) && !real_is_zero(b)) {
        FUZZ_CHECK(swapped_sum.overflow == sum.overflow && (sum.overflow || same_bytes(sum.value, swapped_sum.value)),
                   describe("real_add swapped", b, a, swapped_sum, reference_sum));
    }

    const RealResult difference = real_sub_status(a, b);
    const ReferenceResult reference_difference = reference_sub(a, b);
    FUZZ_CHECK(same_result(difference, reference_difference),
               describe("real_sub", a, b, difference, reference_difference));
    const RealResult negated_sum = real_add_status(a, negated(b));
    FUZZ_CHECK(negated_sum.overflow == difference.overflow &&
                   (difference.overflow || same_bytes(negated_sum.value, difference.value)),
               describe("real_add with -b", a, b, negated_sum, reference_difference));

    const RealResult product = real_mul_status(a, b);
    const ReferenceResult reference_product = reference_mul(a, b);
    FUZZ_CHECK(same_result(product, reference_product), describe("real_mul", a, b, product, reference_product));
    const RealResult swapped_product = real_mul_status(b, a);
    FUZZ_CHECK(swapped_product.overflow == product.overflow &&
                   (product.overflow || same_bytes(product.value, swapped_product.value)),
               describe("real_mul swapped", b, a, swapped_product, reference_product));

    if (!real_is_zero(b)) {
        const RealResult quotient = real_div_status(a, b);
        const ReferenceResult reference_quotient = reference_div(a, b);
        FUZZ_CHECK(same_result(quotient, reference_quotient), describe("real_div", a, b, quotient, reference_quotient));
    }

    const RealOrder order = real_compare(a, b);
    FUZZ_CHECK(order == reference_compare(a, b), "real_compare(" + to_hex(a) + ", " + to_hex(b) + ")");
    FUZZ_CHECK(real_compare(b, a) == static_cast<RealOrder>(-static_cast<int>(order)),
               "real_compare swapped (" + to_hex(a) + ", " + to_hex(b) + ")");

    const Real6 converted = real_from_integer(n);
    FUZZ_CHECK(same_bytes(converted, reference_from_integer(n)),
               "real_from_integer(" + std::to_string(n) + ") gave " + to_hex(converted));
    return 0;
}
