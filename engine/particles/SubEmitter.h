/*
 * A sub-emitter: another emitter (usually a child object, not playing on its
 * own) that emits where this emitter's particles are born, die or collide.
 *   Birth      `count` particles at the birth point, and, while the parent
 *              particle lives, the sub-emitter's own rate over time per
 *              parent particle at its position: trailing sparks
 *   Death      `count` particles where a particle dies (a rocket's burst)
 *   Collision  `count` particles where a particle hits a collider
 * `inheritVelocity` passes that share of the parent particle's velocity on;
 * with `inheritColor` the parent particle's colour of the moment tints the
 * new particles' start colour (the pieces of a splitting star keep its hue).
 *
 * In content files:
 *   {"emitter": {"object": "Rocket/Sparks"}, "event": "Death", "count": 20, "inheritVelocity": 0.2,
 *    "inheritColor": true}
 */
#pragma once

#include "engine/core/Ref.h"
#include "engine/particles/MinMaxValue.h"

namespace fw {

class ParticleEmitter;

enum class SubEmitterEvent { Birth, Death, Collision };

struct SubEmitter {
  Ref<ParticleEmitter> emitter;
  SubEmitterEvent event = SubEmitterEvent::Death;
  MinMaxFloat count{10};
  float inheritVelocity = 0;
  bool inheritColor = false;
};

template <>
struct FieldCodec<SubEmitter> {
  static constexpr bool kHasReferences = true;
  static std::string read(const ContentValue& v, SubEmitter& out, FieldReader& reader);
  static void remap(SubEmitter& s, const ReferenceRemap& m);
};

}  // namespace fw
