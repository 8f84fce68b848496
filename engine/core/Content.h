/*
 * Content files under content/: object templates (templates/NAME.json),
 * scenes (scenes/NAME.json), resources (resources/NAME.json) and asset files
 * (anything else, through AssetLoaders). Each world has its own library;
 * every file is read once and kept.
 *
 * A template or scene file:
 *   {
 *     "objects": [                           // a template has exactly one
 *       { "name": "Bomb", "tag": "Untagged", "layer": "Default", "active": true,
 *         "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
 *         "survivesSceneLoads": false,       // scenes only
 *         "components": [
 *           { "type": "Grenade", "enabled": true, "movSpeed": 4,
 *             "petasan": {"object": "Bomb"}, "explosionVFX": "Boom" }
 *         ],
 *         "children": [ ... ] }
 *     ]
 *   }
 * Loading builds the objects without running anything; a file with any
 * problem fails as a whole with "file:line: object path: reason".
 */
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/FieldCodec.h"

namespace fw {

class SceneObject;
class World;
class ResourceObject;

// Objects built from a file, not part of any world: the originals that
// instantiation copies.
struct ObjectTemplate {
  std::string name;
  std::string file;
  std::vector<std::shared_ptr<SceneObject>> objects;  // every object, parents first
  std::vector<SceneObject*> roots;
  bool ready = false;
};

class ContentLibrary;
class ContentFileReader;
class JsonDocument;

// A scene file read a piece at a time, so a loading screen keeps drawing:
// the first step() reads the file's text, each later one builds objects and
// reads their fields for about `budgetMs`. Once step() returns true the
// library has the scene (ContentLibrary::scene() returns it at once). A bad
// file throws ContentError from step(), and the reading is over.
class SceneReading {
 public:
  ~SceneReading();
  SceneReading(const SceneReading&) = delete;
  SceneReading& operator=(const SceneReading&) = delete;

  bool step(double budgetMs);
  bool done() const { return done_; }
  // The share of the work done, 0 to 1.
  float progress() const;

 private:
  friend class ContentLibrary;
  SceneReading(ContentLibrary& library, std::string name, std::filesystem::path file);

  ContentLibrary& library_;
  std::string name_;
  std::filesystem::path file_;
  std::shared_ptr<ObjectTemplate> scene_;
  std::unique_ptr<JsonDocument> doc_;
  std::unique_ptr<ContentFileReader> reader_;
  bool done_ = false;
};

class ContentLibrary {
 public:
  ContentLibrary(World& world, std::filesystem::path root);
  ~ContentLibrary();

  // The folders looked in for content, first found wins: $FW_CONTENT_DIR,
  // <executable's folder>/content, <executable's folder>/../share/fireworks/content
  // (an installed copy), then, only for a program run from the build folder
  // it was built in, the source tree's content/.
  static std::vector<std::filesystem::path> searchPath();
  // The first of searchPath() that is a folder; empty when none is.
  static std::filesystem::path defaultRoot();
  const std::filesystem::path& root() const { return root_; }

  // Throw ContentError when the file is missing or bad.
  std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string& name);
  std::shared_ptr<const ObjectTemplate> scene(const std::string& name);
  // The same scene read in pieces; done at once when it has been read before.
  // Throws ContentError for a name that cannot be a scene's.
  std::unique_ptr<SceneReading> readScene(const std::string& name);
  std::shared_ptr<ResourceObject> resource(const std::string& name);
  template <class T>
  std::shared_ptr<T> resource(const std::string& name) {
    return std::dynamic_pointer_cast<T>(resource(name));
  }
  std::shared_ptr<const void> asset(std::type_index type, const std::string& name);
  template <class T>
  Asset<T> asset(const std::string& name) {
    return Asset<T>(std::static_pointer_cast<const T>(asset(std::type_index(typeid(T)), name)), name);
  }

  bool hasScene(const std::string& name) const;
  bool hasTemplate(const std::string& name) const;
  std::vector<std::string> sceneNames() const;

  // Builds a template from text (tests, tools); throws ContentError.
  std::shared_ptr<const ObjectTemplate> templateFromText(const std::string& name, const std::string& text);

 private:
  friend class ContentFileReader;
  friend class SceneReading;
  std::shared_ptr<ObjectTemplate> build(const std::string& name, const std::filesystem::path& file, bool isScene,
                                        const std::string* text = nullptr);
  std::filesystem::path checkedPath(const std::string& folder, const std::string& name,
                                    const std::string& extension) const;

  World& world_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<ObjectTemplate>> templates_;
  std::map<std::string, std::shared_ptr<ObjectTemplate>> scenes_;
  std::map<std::string, std::shared_ptr<ResourceObject>> resources_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
};

}  // namespace fw
