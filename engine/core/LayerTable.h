/*
 * The project's 32 named layers and its list of tags, read from
 * content/project/tags_and_layers.json. Layers 0..5 have fixed names
 * ("Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI").
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

class LayerTable {
 public:
  static constexpr int kCount = 32;
  LayerTable();

  // -1 when no layer has that name.
  int layer(const std::string& name) const;
  const std::string& name(int layer) const;
  void setName(int layer, std::string name);
  // A mask of the named layers; unknown names add nothing.
  uint32_t mask(std::initializer_list<std::string> names) const;

  bool hasTag(const std::string& tag) const;
  void addTag(const std::string& tag);
  const std::vector<std::string>& tags() const { return tags_; }

  // Reads names and tags from the file; throws ContentError on bad content.
  void load(const std::string& path);

 private:
  std::array<std::string, kCount> names_;
  std::vector<std::string> tags_;
};

}  // namespace fw
