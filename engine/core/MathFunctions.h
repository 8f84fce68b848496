/*
 * GLM's functions (quaternion, trigonometric, exponential, common...) with
 * the engine's math types. Math.h brings only the types, so that a header
 * seen by every component stays quick to compile; .cpp files that compute
 * with GLM's functions include this one.
 */
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
