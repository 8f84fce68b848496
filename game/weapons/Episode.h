/*
 * A named group of scenes in the "GameDatabase" resource, for the tools.
 *
 *   "episodes": [{"title": "Village", "scenes": ["SampleScene"]}]
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace fw {

struct Episode {
  std::string title = "Episode";
  std::vector<std::string> scenes;
};

template <>
struct FieldCodec<Episode> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, Episode& out, FieldReader& reader);
};

}  // namespace fw
