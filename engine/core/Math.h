/*
 * Vector maths for the whole engine: GLM types under our own names, plus the
 * rotation conventions the game is written against. Only GLM's types come
 * with it (every component header sees this one); a .cpp file that calls
 * GLM's quaternion, trigonometric or other functions includes
 * engine/core/MathFunctions.h.
 *
 * Space is left-handed: x right, y up, z forward, metres and degrees. Euler
 * angles (x, y, z) apply z first, then x, then y (yaw outermost); a positive x
 * angle tilts the forward axis downward.
 */
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace fw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline constexpr Vec3 kVecRight{1, 0, 0};
inline constexpr Vec3 kVecUp{0, 1, 0};
inline constexpr Vec3 kVecForward{0, 0, 1};

inline Quat identityRotation() { return Quat(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (any length).
Quat angleAxis(float degrees, Vec3 axis);

// Euler angles in degrees (z, then x, then y) to a rotation and back. The
// angles read back lie in [0, 360).
Quat eulerToRotation(Vec3 degrees);
Vec3 rotationToEuler(Quat q);

// Rotation whose forward axis points along `forward` and whose up axis is as
// close to `up` as the forward axis allows. A zero forward gives identity.
Quat lookRotation(Vec3 forward, Vec3 up = kVecUp);

// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);

// Wraps an angle into (-180, 180].
float wrapAngle(float degrees);

float clamp01(float v);
float lerp(float a, float b, float t);         // t clamped to [0, 1]
float inverseLerp(float a, float b, float v);  // clamped to [0, 1]
float moveTowards(float current, float target, float maxDelta);
float smoothStep(float from, float to, float t);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);

}  // namespace fw
