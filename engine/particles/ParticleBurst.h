/*
 * A burst: `count` particles at once, `time` seconds into the emitter's
 * cycle, repeated `cycles` times `interval` seconds apart (0 cycles: for the
 * rest of the cycle). Looping emitters fire their bursts again every cycle.
 *
 * In content files: {"time": 0, "count": [40, 60], "cycles": 3, "interval": 0.2}
 */
#pragma once

#include "engine/particles/MinMaxValue.h"

namespace fw {

struct ParticleBurst {
  float time = 0;
  MinMaxFloat count{30};
  int cycles = 1;
  float interval = 0.01f;
};

template <>
struct FieldCodec<ParticleBurst> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, ParticleBurst& out, FieldReader& reader);
};

}  // namespace fw
