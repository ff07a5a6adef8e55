// Real6 to double and back. A Real6 is exactly a double, the value that its
// working form (real6_value.h) holds; a double becomes a Real6 by the same
// rounding on its bit pattern that the arithmetic uses, and the same range
// checks.

#include <console_runtime/real6_double.h>

namespace console_runtime {

double real_to_double(Real6 x) {
    if (real_is_zero(x)) return 0.0;  // a zero with stray bytes too
    return real_load(x).value;
}

RealFromDouble real_from_double(double d) {
    using namespace real6_detail;
    const std::uint64_t bits = bits_of_double(d);
    if ((bits & value_exponent_field) == value_exponent_field) return {real_zero, DoubleStatus::not_finite};
    // Zeros and subnormals lie far under the smallest Real6; a carry of the
    // rounding runs into the exponent by itself.
    const std::uint64_t rounded = rounded_bits(bits);
    const std::uint64_t magnitude = rounded & value_magnitude;
    if (magnitude < smallest_magnitude) return {real_zero, DoubleStatus::converted};
    if (magnitude >= overflow_magnitude) return {real_zero, DoubleStatus::overflow};
    return {real_store({double_of_bits(rounded)}), DoubleStatus::converted};
}

}  // namespace console_runtime
