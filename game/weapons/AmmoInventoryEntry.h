/*
 * One line of a weapon manager's starting stock: rounds of an ammunition
 * type (the ids of the "GameDatabase" ammo catalogue).
 *
 *   "startingAmmo": [{"ammoType": 1, "amount": 60}]
 */
#pragma once

#include <string>

#include "engine/core/FieldCodec.h"

namespace fw {

struct AmmoInventoryEntry {
  int ammoType = 0;
  int amount = 0;
};

template <>
struct FieldCodec<AmmoInventoryEntry> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, AmmoInventoryEntry& out, FieldReader& reader);
};

}  // namespace fw
