/*
 * The ammo catalogue: names for the ammunition type ids that weapons,
 * starting stocks and ammunition boxes carry. Part of the "GameDatabase"
 * resource. maxId and freeID are the bookkeeping of the tools that hand
 * out new ids; the game itself never reads the catalogue.
 *
 *   "ammoDatabase": {"maxId": 3, "freeID": [], "entries": [{"name": "Pistol rounds", "id": 0}]}
 *   const auto& e = db.GetEntry("Pistol rounds");   // throws std::out_of_range when missing
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace fw {

struct AmmoDatabase {
  struct Entry {
    std::string name;
    int id = 0;
  };

  int maxId = 0;
  std::deque<int> freeID;
  std::vector<Entry> entries;

  // The first entry with that name (exact, ordinal) or id.
  const Entry& GetEntry(const std::string& name) const;
  const Entry& GetEntry(int id) const;
};

template <>
struct FieldCodec<AmmoDatabase> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, AmmoDatabase& out, FieldReader& reader);
};

}  // namespace fw
