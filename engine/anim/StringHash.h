/*
 * The engine's one string hash (32-bit FNV-1a), used wherever a name is
 * compared by number: animator parameters and state names
 * (Animator::stringToHash), and anything else that keys by name. The same
 * text gives the same number in every world, program and run.
 */
#pragma once

#include <cstdint>
#include <string_view>

namespace fw {

constexpr int32_t stringHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const char c : text) {
    h ^= uint8_t(c);
    h *= 16777619u;
  }
  return int32_t(h);
}

}  // namespace fw
