/*
 * Reads an episode into a local value and moves it out at the end, so an error leaves the output
 * as it was. Without a "title" key the name stays "Episode", and without "scenes" the list is
 * empty.
 */
#include "game/weapons/Episode.h"

namespace fw {

std::string FieldCodec<Episode>::read(const ContentValue& v, Episode& out, FieldReader& reader) {
  if (!v.isObject()) return "expected {\"title\": ..., \"scenes\": [...]}";
  Episode e;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "title") {
      err = FieldCodec<std::string>::read(value, e.title, reader);
    } else if (key == "scenes") {
      err = FieldCodec<std::vector<std::string>>::read(value, e.scenes, reader);
    } else {
      err = "unknown key \"" + key + "\" (title, scenes)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = std::move(e);
  return {};
}

}  // namespace fw
