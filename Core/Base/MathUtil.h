#pragma once
// Single-precision wrappers of the elementary functions, angle constants and the stepping
// function every timer and animation uses.

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kHalfPi = 1.57079632679490f;
inline constexpr float kTwoPi = 6.28318530717959f;
inline constexpr float kDegToRad = 0.0174532925199433f;
inline constexpr double kPiD = 3.14159265358979323846;
inline constexpr double kHalfPiD = 1.57079632679489661923;
inline constexpr double kTwoPiD = 6.28318530717958647692;
// Single-precision pi widened, then divided: 0.017453293005625408, not the exact pi/180.
inline constexpr double kDegToRadD = static_cast<double>(kPi) / 180.0;
inline constexpr float kInvTwoPi = 1.0f / kTwoPi;
inline constexpr double kInvTwoPiD = 1.0 / kTwoPiD;
inline constexpr float kRadToDeg = 1.0f / kDegToRad;
inline constexpr double kRadToDegD = 1.0 / kDegToRadD;

float Atan2(float y, float x);
float Ceil(float x);
float Floor(float x);
float Abs(float x);
float Sqrt(float x);
float Sin(float x);
float Cos(float x);
double Atan2(double y, double x);
double Ceil(double x);
double Floor(double x);
double Abs(double x);
double Sqrt(double x);
double Sin(double x);
double Cos(double x);

// epsilon >= |x|.
bool IsNearZero(float x, float epsilon);

// Moves value toward target by step (expected >= 0). True when the value is at the target:
// already there, or closer than step (it is then set exactly). A step equal to the distance
// moves by the step and still reports false.
bool Approach(float& value, float step, float target);

}  // namespace math
