// The four operations of Real6 arithmetic as one table: each one's name
// and every form of it that a test calls or compares, the run time's status
// and checking forms on six-byte values, its status form on the working
// form, and the two models, the exact one on GMP rationals
// (real6_reference.h) and the one on plain integers (real6_integer.h).
// A test names an operation by an Operation, or walks the table.
#pragma once

#include <cstddef>

#include <console_runtime/real6.h>
#include "real6_integer.h"
#include "real6_reference.h"

enum class Operation { add, sub, mul, div };  // the order of arithmetic_operations

struct ArithmeticOperation {
    const char* name;
    bool divides;  // the status forms and the models are never given a zero divisor
    console_runtime::RealResult (*status_form)(console_runtime::Real6, console_runtime::Real6);
    console_runtime::Real6 (*checking_form)(console_runtime::Real6, console_runtime::Real6);
    console_runtime::RealValueResult (*working_status_form)(console_runtime::RealValue, console_runtime::RealValue);
    ReferenceResult (*exact_model)(console_runtime::Real6, console_runtime::Real6);
    console_runtime::RealResult (*integer_model)(console_runtime::Real6, console_runtime::Real6);
};

inline constexpr ArithmeticOperation arithmetic_operations[] = {
    {"add", false, console_runtime::real_add_status, console_runtime::real_add, console_runtime::real_add_status,
     reference_add, integer_real6::add},
    {"sub", false, console_runtime::real_sub_status, console_runtime::real_sub, console_runtime::real_sub_status,
     reference_sub, integer_real6::sub},
    {"mul", false, console_runtime::real_mul_status, console_runtime::real_mul, console_runtime::real_mul_status,
     reference_mul, integer_real6::mul},
    {"div", true, console_runtime::real_div_status, console_runtime::real_div, console_runtime::real_div_status,
     reference_div, integer_real6::div},
};

inline const ArithmeticOperation& operation_of(Operation operation) {
    return arithmetic_operations[static_cast<std::size_t>(operation)];
}
