/*
 * JSON for content files: line and block comments allowed, duplicate keys
 * refused, and the line of every value remembered so loaders can say where a
 * problem is.
 *
 *   JsonDocument doc = JsonDocument::parseFile("content/scenes/Demo.json");
 *   int line = doc.lineOf(doc.root()["objects"][0]);
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/JsonFwd.h"

namespace fw {

class JsonDocument {
 public:
  // Throws ContentError naming the file, line and reason.
  static JsonDocument parse(const std::string& text, const std::string& fileName);
  static JsonDocument parseFile(const std::string& path);

  const Json& root() const { return *root_; }
  const std::string& fileName() const { return fileName_; }
  // The line a value of this document starts on; 0 when unknown.
  int lineOf(const Json& value) const;
  // "file:line" for a value.
  std::string where(const Json& value) const;

 private:
  std::unique_ptr<Json> root_ = std::make_unique<Json>();
  std::string fileName_;
  std::unordered_map<const Json*, int> lines_;
};

}  // namespace fw
