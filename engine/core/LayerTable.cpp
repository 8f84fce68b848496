/*
 * Maps layer names to numbers and bit masks and keeps a list of tags without duplicates. The
 * constructor sets the built-in names, and load() then adds the project's own through addTag and
 * setName, so lookups see the file's names only after it has run. Bad content throws ContentError
 * with the file and line.
 */
#include "engine/core/LayerTable.h"

#include <algorithm>

#include "engine/core/Json.h"

namespace fw {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
  tags_ = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

int LayerTable::layer(const std::string& name) const {
  // Unnamed layers hold an empty string, so without this an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i) {
    if (names_[size_t(i)] == name) return i;
  }
  return -1;
}

const std::string& LayerTable::name(int layer) const {
  // Gives out-of-range numbers a string that outlives the call, since the result is a reference.
  static const std::string none;
  return layer >= 0 && layer < kCount ? names_[size_t(layer)] : none;
}

void LayerTable::setName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) names_[size_t(layer)] = std::move(name);
}

uint32_t LayerTable::mask(std::initializer_list<std::string> names) const {
  uint32_t m = 0;
  for (const auto& n : names) {
    // Layer n is bit n: Default (0) and UI (5) give 1 | 32 = 33.
    if (int l = layer(n); l >= 0) m |= 1u << l;
  }
  return m;
}

bool LayerTable::hasTag(const std::string& tag) const {
  return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

void LayerTable::addTag(const std::string& tag) {
  if (!hasTag(tag)) tags_.push_back(tag);
}

void LayerTable::load(const std::string& path) {
  const JsonDocument doc = JsonDocument::parseFile(path);
  const Json& root = doc.root();
  if (!root.is_object()) throw ContentError(doc.where(root) + ": expected an object with \"tags\" and \"layers\"");
  for (const auto& [key, value] : root.items()) {
    if (key == "tags") {
      if (!value.is_array()) throw ContentError(doc.where(value) + ": \"tags\" is a list of names");
      for (const auto& t : value) {
        if (!t.is_string() || t.get<std::string>().empty()) throw ContentError(doc.where(t) + ": a tag is a name");
        addTag(t.get<std::string>());
      }
    } else if (key == "layers") {
      if (!value.is_object()) throw ContentError(doc.where(value) + ": \"layers\" maps numbers to names");
      for (const auto& [number, name] : value.items()) {
        int index = -1;
        // stoi throws on text that does not start with a number or does not fit an int; index then
        // stays -1 and the range check refuses it.
        try {
          index = std::stoi(number);
        } catch (...) {
        }
        if (index < 6 || index >= kCount || !name.is_string()) {
          throw ContentError(doc.where(name) + ": layer \"" + number + "\" must be a number from 6 to 31 with a name");
        }
        setName(index, name.get<std::string>());
      }
    } else {
      throw ContentError(doc.where(value) + ": unknown key \"" + key + "\"");
    }
  }
}

}  // namespace fw
