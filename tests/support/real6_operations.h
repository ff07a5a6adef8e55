// The four operations of Real6 arithmetic as one table: each one's name
// and every form of it that a test calls or compares, the run time's status
// and checking forms on six-byte values, its status form on the working
// form, and the two models, the exact one on GMP rationals
// (real6_reference.h) and the one on plain integers (real6_integer.h).
// A test names an operation by an Operation, or walks the table.
#pragma once

#include <cstddef>

#include <console_runtime/real6.h>
#include "real6_reference.h"

enum class Operation { add, sub, mul, div };

struct ArithmeticOperation {
    const char* name;
    bool divides;  // the status forms and the models are never given a zero divisor
    console_runtime::RealResult (*status_form)(console_runtime::Real6, console_runtime::Real6);
    console_runtime::Real6 (*checking_form)(console_runtime::Real6, console_runtime::Real6);
    console_runtime::RealValueResult (*working_status_form)(console_runtime::RealValue, console_runtime::RealValue);
    ReferenceResult (*exact_model)(console_runtime::Real6, console_runtime::Real6);
    console_runtime::RealResult (*integer_model)(console_runtime::Real6, console_runtime::Real6);
};

// In add, sub, mul, div order. Defined in real6_operations.cpp, so that
// the forms it points to are compiled in that one unit, not in each test
// that includes this header whatever forms it calls.
extern const ArithmeticOperation arithmetic_operations[4];

inline const ArithmeticOperation& operation_of(Operation operation) {
    return arithmetic_operations[static_cast<std::size_t>(operation)];
}
