/*
 * The stage times and emitter of a firework that burns in stages
 * (PetasanRoket, PetasanRoketPas, BeracapPetasanRoket, petasanberacap): a
 * firework holds them by deriving from StageFields beside its firework base
 * and puts them in its table with describeStageFields(t).
 */
#pragma once

#include "engine/core/Reflection.h"

namespace fw {

class ParticleEmitter;

struct StageFields {
  float explosionpertama = 0;
  float explosionkedua = 0;
  float explosionketiga = 0;
  // The firework's own emitter, taken at the launch.
  Ref<ParticleEmitter> part;
};

template <class T>
TypeBuilder<T>& describeStageFields(TypeBuilder<T>& t) {
  return t.field("explosionpertama", &StageFields::explosionpertama)
      .field("explosionkedua", &StageFields::explosionkedua)
      .field("explosionketiga", &StageFields::explosionketiga)
      .field("part", &StageFields::part);
}

}  // namespace fw
