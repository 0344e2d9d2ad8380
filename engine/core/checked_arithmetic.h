#pragma once
// Arithmetic of a design run that stops, the way a trapping floating-point unit
// would, instead of letting an infinity or a NaN reach a point list.

#include "engine/core/user_error.h"

#include <cmath>

namespace nivra {

// A value computed from finite inputs: an infinity is an overflow, a NaN an
// invalid operation.
inline double CheckedResult(double value) {
    if (std::isnan(value)) {
        throw ArithmeticError(kInvalidFloatingPointOperation);
    }
    if (std::isinf(value)) {
        throw ArithmeticError(kFloatingPointOverflow);
    }
    return value;
}

// numerator / denominator; a zero denominator is a division by zero, or an
// invalid operation when the numerator is zero (or not a number) too.
inline double CheckedDivide(double numerator, double denominator) {
    if (denominator == 0.0) {
        const bool invalid = numerator == 0.0 || std::isnan(numerator);
        throw ArithmeticError(invalid ? kInvalidFloatingPointOperation : kDivisionByZero);
    }
    return CheckedResult(numerator / denominator);
}

} // namespace nivra
