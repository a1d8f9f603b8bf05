/*
 * Thin wrappers give float and double callers one set of names over the standard math functions,
 * and Approach steps a value toward a target.
 */
#include "Core/Base/MathUtil.h"

#include <cmath>

namespace math {

float Atan2(float y, float x) { return std::atan2(y, x); }
float Ceil(float x) { return std::ceil(x); }
float Floor(float x) { return std::floor(x); }
float Abs(float x) { return std::fabs(x); }
float Sqrt(float x) { return std::sqrt(x); }
float Sin(float x) { return std::sin(x); }
float Cos(float x) { return std::cos(x); }
double Atan2(double y, double x) { return std::atan2(y, x); }
double Ceil(double x) { return std::ceil(x); }
double Floor(double x) { return std::floor(x); }
double Abs(double x) { return std::fabs(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }

bool IsNearZero(float x, float epsilon) { return epsilon >= std::fabs(x); }

bool Approach(float& value, float step, float target) {
    if (value == target) return true;
    // The strict test decides when true is reported: from 0.75 to 1 with step 0.5 the value snaps
    // to 1 and returns true, while from 0.5 it lands on 1 and returns false until the next call.
    if (step > std::fabs(value - target)) {
        value = target;
        return true;
    }
    if (target < value) {
        value -= step;
    } else {
        value += step;
    }
    return false;
}

}  // namespace math
