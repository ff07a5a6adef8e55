// The table of the four operations (real6_operations.h).

#include "real6_operations.h"

#include "real6_integer.h"

using namespace console_runtime;

// Supplies the table that operation_of indexes with the numeric value of Operation, so the rows
// must keep the enum's order; the member types pick the Real6 or RealValue overload where a status
// form is named twice.
const ArithmeticOperation arithmetic_operations[4] = {
    {"add", false, real_add_status, real_add, real_add_status, reference_add, integer_real6::add},
    {"sub", false, real_sub_status, real_sub, real_sub_status, reference_sub, integer_real6::sub},
    {"mul", false, real_mul_status, real_mul, real_mul_status, reference_mul, integer_real6::mul},
    {"div", true, real_div_status, real_div, real_div_status, reference_div, integer_real6::div},
};
