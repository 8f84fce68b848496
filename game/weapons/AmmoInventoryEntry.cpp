/*
 * Reads one stock line into a local entry and copies it out only after the last key has passed. An
 * absent key leaves its number at 0, while an unknown key fails the whole read.
 */
#include "game/weapons/AmmoInventoryEntry.h"

namespace fw {

std::string FieldCodec<AmmoInventoryEntry>::read(const ContentValue& v, AmmoInventoryEntry& out, FieldReader& reader) {
  if (!v.isObject()) return "expected {\"ammoType\": ..., \"amount\": ...}";
  AmmoInventoryEntry e;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "ammoType") {
      err = FieldCodec<int>::read(value, e.ammoType, reader);
    } else if (key == "amount") {
      err = FieldCodec<int>::read(value, e.amount, reader);
    } else {
      err = "unknown key \"" + key + "\" (ammoType, amount)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = e;
  return {};
}

}  // namespace fw
