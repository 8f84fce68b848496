#include "engine/core/Content.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/core/AssetLoaders.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/core/ResourceObject.h"
#include "engine/core/World.h"

#ifndef FW_SOURCE_CONTENT_DIR
#define FW_SOURCE_CONTENT_DIR ""
#endif
#ifndef FW_BUILD_DIR
#define FW_BUILD_DIR ""
#endif

namespace fw {

namespace {

// Names reach us from content files and from other peers (networked
// instantiation by template name), so they may only name files inside the
// content folder.
bool safeName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  size_t start = 0;
  // The test is <= so that a trailing slash still produces an empty last part and is refused.
  // "props/rock" passes, while "props/", "props//rock" and "props/../rock" do not.
  while (start <= name.size()) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  for (const unsigned char c : name) {
    if (c < 0x20 || c == '\\' || c == ':' || c == 0x7f) return false;
  }
  return true;
}

// buildObject refuses any key that is not in this list, so a newly supported key has to be added
// here as well.
const std::vector<std::string> kObjectKeys = {"name",     "tag",   "layer",      "active",   "position",
                                              "rotation", "scale", "components", "children", "survivesSceneLoads"};

}  // namespace

// Reads fields through the library: templates, assets and resources by name.
// Resources use it as it is, since they have no objects to point at.
class LibraryFieldReader : public FieldReader {
 public:
  explicit LibraryFieldReader(ContentLibrary& library) : library_(library) {}
  SceneObject* findObject(const std::string&, std::string& error) override {
    error = "resources cannot refer to scene objects";
    return nullptr;
  }
  TemplateRef findTemplate(const std::string& name, std::string& error) override {
    // Only ContentError becomes a field error; other exceptions pass through. The template
    // returned may still be under construction, when files refer to each other in a circle.
    try {
      return TemplateRef(library_.objectTemplate(name));
    } catch (const ContentError& e) {
      error = std::string("template \"") + name + "\": " + e.what();
      return {};
    }
  }
  std::shared_ptr<const void> loadAsset(std::type_index type, const std::string& name, std::string& error) override {
    try {
      return library_.asset(type, name);
    } catch (const ContentError& e) {
      error = e.what();
      return nullptr;
    }
  }
  std::shared_ptr<ResourceObject> loadResource(const std::string& name, std::string& error) override {
    try {
      return library_.resource(name);
    } catch (const ContentError& e) {
      error = e.what();
      return nullptr;
    }
  }

 protected:
  ContentLibrary& library_;
};

// Builds one file's objects: first every object and component, then the
// fields, so references can point anywhere in the file.
class ContentFileReader : public LibraryFieldReader {
 public:
  ContentFileReader(ContentLibrary& library, World& world, const JsonDocument& doc, ObjectTemplate& out, bool isScene)
      : LibraryFieldReader(library), world_(world), doc_(doc), out_(out), isScene_(isScene) {}

  void build() {
    begin();
    while (!step(1e9)) {
    }
  }

  // Checks the file's outline; the objects follow in step().
  void begin() {
    const Json& root = doc_.root();
    if (!root.is_object()) fail(root, "", "expected an object with \"objects\"");
    for (const auto& [key, value] : root.items()) {
      if (key != "objects") fail(value, "", "unknown key \"" + key + "\"");
    }
    if (!root.contains("objects") || !root["objects"].is_array()) fail(root, "", "expected \"objects\": [ ... ]");
    objects_ = &root["objects"];
    if (!isScene_ && objects_->size() != 1) fail(*objects_, "", "a template has exactly one root object");
  }

  // Builds root objects, then reads fields (where the assets and templates
  // they name are loaded), until `budgetMs` has passed; true once all is done.
  bool step(double budgetMs) {
    const auto start = std::chrono::steady_clock::now();
    const auto spent = [&] {
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs;
    };
    while (nextRoot_ < objects_->size()) {
      out_.roots.push_back(&buildObject((*objects_)[nextRoot_++], nullptr, ""));
      if (spent()) return false;
    }
    while (nextField_ < fields_.size()) {
      readFields(fields_[nextField_++]);
      if (spent()) return nextField_ == fields_.size();
    }
    return true;
  }

  // The share of the work done, 0 to 1.
  float progress() const {
    const size_t roots = objects_ ? objects_->size() : 0;
    const size_t total = roots + fields_.size();
    if (total == 0) return 0;
    // Fields are only known once every object is built: building is the first tenth.
    if (nextRoot_ < roots) return 0.1f * float(nextRoot_) / float(roots);
    return 0.1f + 0.9f * float(nextField_) / float(std::max<size_t>(fields_.size(), 1));
  }

  // The part before the first slash selects a root and the rest is looked up below it:
  // "Tower/Gun/Muzzle" searches the root "Tower" for "Gun/Muzzle". If several roots share a name,
  // a bare name gives the first of them, while a longer path tries each in turn until one contains
  // it.
  SceneObject* findObject(const std::string& path, std::string& error) override {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (SceneObject* r : out_.roots) {
      if (r->name() != rootName) continue;
      if (slash == std::string::npos) return r;
      if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->object();
    }
    error = "no object \"" + path + "\" in this file";
    return nullptr;
  }

 private:
  // Remembers a component whose fields are still to be read. Both pointers are borrowed: the
  // component belongs to an object held by out_, and the JSON belongs to doc_, so the document
  // must live until build() has finished.
  struct PendingFields {
    Component* component;
    const Json* json;
    std::string objectPath;
  };

  // Builds messages of the form "place in file: object path: reason", leaving out the path when
  // the problem concerns the file as a whole.
  [[noreturn]] void fail(const Json& at, const std::string& path, const std::string& why) const {
    throw ContentError(doc_.where(at) + ": " + (path.empty() ? "" : path + ": ") + why);
  }

  Vec3 readVec3(const Json& v, const std::string& path, const std::string& key) const {
    Vec3 out;
    if (auto err = readFloats(v, &out[0], 3); !err.empty()) fail(v, path, "\"" + key + "\": " + err);
    return out;
  }

  // Creates one object with its components and then calls itself for the children, so a parent
  // comes before its descendants in out_.objects. Errors are thrown midway and leave out_ partly
  // filled; ContentLibrary::build then drops the template from the cache.
  SceneObject& buildObject(const Json& j, SceneObject* parent, const std::string& parentPath) {
    if (!j.is_object()) fail(j, parentPath, "an object entry must be an object");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      fail(j, parentPath, "every object needs a \"name\"");
    }
    const std::string name = j["name"].get<std::string>();
    // The slash separates names in the paths findObject takes, so an object with one in its name
    // could not be reached.
    if (name.find('/') != std::string::npos) fail(j["name"], parentPath, "object names cannot contain '/'");
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (const auto& [key, value] : j.items()) {
      if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end()) {
        fail(value, path, "unknown key \"" + key + "\"");
      }
    }

    // The null first argument means the object is built without a world; world_ serves here only
    // to look up tags and layers.
    auto object = std::make_shared<SceneObject>(nullptr, name);
    SceneObject& o = *object;
    out_.objects.push_back(std::move(object));
    if (parent) o.transform().setParent(&parent->transform(), false);

    if (j.contains("tag")) {
      const Json& t = j["tag"];
      if (!t.is_string()) fail(t, path, "\"tag\" must be a string");
      if (!world_.layers().hasTag(t.get<std::string>())) {
        fail(t, path, "unknown tag \"" + t.get<std::string>() + "\" (add it to project/tags_and_layers.json)");
      }
      o.setTag(t.get<std::string>());
    }
    if (j.contains("layer")) {
      const Json& l = j["layer"];
      // Stays at -1 for an unsuitable JSON type such as true or 1.5, so wrong types and
      // out-of-range numbers end in the same error below.
      int layer = -1;
      if (l.is_string()) layer = world_.layers().layer(l.get<std::string>());
      if (l.is_number_integer()) layer = l.get<int>();
      if (layer < 0 || layer >= LayerTable::kCount) fail(l, path, "unknown layer " + l.dump());
      o.setLayer(layer);
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) fail(j["active"], path, "\"active\" must be true or false");
      o.setActive(j["active"].get<bool>());
    }
    if (j.contains("survivesSceneLoads")) {
      if (!isScene_ || parent)
        fail(j["survivesSceneLoads"], path, "only root objects of scenes can survive scene loads");
      if (!j["survivesSceneLoads"].is_boolean()) fail(j["survivesSceneLoads"], path, "expected true or false");
      o.survivesSceneLoads_ = j["survivesSceneLoads"].get<bool>();
    }
    if (j.contains("position")) o.transform().setLocalPosition(readVec3(j["position"], path, "position"));
    if (j.contains("rotation")) o.transform().setLocalEulerAngles(readVec3(j["rotation"], path, "rotation"));
    if (j.contains("scale")) o.transform().setLocalScale(readVec3(j["scale"], path, "scale"));

    if (j.contains("components")) {
      const Json& list = j["components"];
      if (!list.is_array()) fail(list, path, "\"components\" must be an array");
      for (const auto& c : list) addComponent(o, c, path);
    }
    if (j.contains("children")) {
      const Json& list = j["children"];
      if (!list.is_array()) fail(list, path, "\"children\" must be an array");
      for (const auto& c : list) buildObject(c, &o, path);
    }
    return o;
  }

  void addComponent(SceneObject& o, const Json& c, const std::string& path) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      fail(c, path, "a component entry needs a \"type\"");
    }
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(typeName);
    // The registry also holds resource types, and those cannot be attached to an object.
    if (!type || type->kind() != TypeKind::Component)
      fail(c["type"], path, "unknown component type \"" + typeName + "\"");
    Component& comp = o.addComponent(*type);
    if (c.contains("enabled")) {
      if (!c["enabled"].is_boolean()) fail(c["enabled"], path, "\"enabled\" must be true or false");
      comp.setEnabled(c["enabled"].get<bool>());
    }
    // Only queued here, because a field may name an object that appears further down in the file.
    fields_.push_back({&comp, &c, path});
  }

  void readFields(const PendingFields& p) {
    const TypeInfo& type = p.component->type();
    for (const auto& [key, value] : p.json->items()) {
      // addComponent has already used these two keys. A component field with either name could
      // therefore not be set from a content file.
      if (key == "type" || key == "enabled") continue;
      const FieldInfo* field = type.field(key);
      if (!field) fail(value, p.objectPath, type.name() + " has no field \"" + key + "\"");
      if (auto err = field->read(*p.component, value, *this); !err.empty()) {
        fail(value, p.objectPath, type.name() + "." + key + ": " + err);
      }
    }
  }

  World& world_;
  const JsonDocument& doc_;
  ObjectTemplate& out_;
  bool isScene_;
  std::vector<PendingFields> fields_;
  const Json* objects_ = nullptr;
  size_t nextRoot_ = 0;
  size_t nextField_ = 0;
};

ContentLibrary::ContentLibrary(World& world, std::filesystem::path root) : world_(world), root_(std::move(root)) {}

ContentLibrary::~ContentLibrary() = default;

// Lists candidate folders in order of priority, whether or not they exist. The environment
// variable comes first, then folders relative to the program: for /opt/app/bin/game these are
// /opt/app/bin/content and a folder under /opt/app/share.
std::vector<std::filesystem::path> ContentLibrary::searchPath() {
  namespace fs = std::filesystem;
  std::vector<fs::path> path;
  if (const char* env = std::getenv("FW_CONTENT_DIR"); env && *env) path.emplace_back(env);
  std::error_code ec;
  // This link is specific to Linux. Where it cannot be read, only the environment variable's entry
  // remains.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) {
    const fs::path dir = exe.parent_path();
    path.push_back(dir / "content");
    path.push_back((dir / ".." / "share" / "fireworks" / "content").lexically_normal());
    // The source tree only for the build tree's own programs: a copy run
    // elsewhere must not quietly read whatever checkout happens to be there.
    const fs::path build = fs::path(FW_BUILD_DIR);
    if (!build.empty() && *FW_SOURCE_CONTENT_DIR) {
      // Compares whole path components, so a build folder /src/build matches a program in
      // /src/build/bin but not one in /src/build2.
      const auto [b, e] = std::mismatch(build.begin(), build.end(), dir.begin(), dir.end());
      if (b == build.end()) path.emplace_back(FW_SOURCE_CONTENT_DIR);
    }
  }
  return path;
}

// Returns the first candidate that is a directory, or an empty path when there is none. The error
// code overload makes an unreadable candidate count as absent instead of throwing.
std::filesystem::path ContentLibrary::defaultRoot() {
  std::error_code ec;
  for (const auto& p : searchPath())
    if (std::filesystem::is_directory(p, ec)) return p;
  return {};
}

std::filesystem::path ContentLibrary::checkedPath(const std::string& folder, const std::string& name,
                                                  const std::string& extension) const {
  if (!safeName(name)) throw ContentError("\"" + name + "\" is not a valid content name");
  // The extension is appended, not substituted, so "rock.v2" becomes "rock.v2.json". Slashes in
  // the name lead into subfolders.
  return root_ / folder / (name + extension);
}

bool ContentLibrary::hasScene(const std::string& name) const {
  if (!safeName(name)) return false;
  std::error_code ec;
  // The cache is asked first, which also finds content that has no file on disk.
  return scenes_.count(name) || std::filesystem::is_regular_file(root_ / "scenes" / (name + ".json"), ec);
}

bool ContentLibrary::hasTemplate(const std::string& name) const {
  if (!safeName(name)) return false;
  std::error_code ec;
  // Templates supplied through templateFromText exist only in the cache, so a check of the disk
  // alone would miss them.
  return templates_.count(name) || std::filesystem::is_regular_file(root_ / "templates" / (name + ".json"), ec);
}

std::vector<std::string> ContentLibrary::sceneNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  // Looks at the top folder only, so a scene in a subfolder can be loaded by name but is not
  // listed. A missing folder gives an empty list.
  for (const auto& e : std::filesystem::directory_iterator(root_ / "scenes", ec)) {
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  }
  // Directory iteration has no defined order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

// Shared path for scenes and templates. With text given, nothing is read from disk and file serves
// only as a label in error messages.
std::shared_ptr<ObjectTemplate> ContentLibrary::build(const std::string& name, const std::filesystem::path& file,
                                                      bool isScene, const std::string* text) {
  auto& cache = isScene ? scenes_ : templates_;
  auto t = std::make_shared<ObjectTemplate>();
  t->name = name;
  t->file = file.string();
  // In the cache before its fields are read, so templates can refer to each
  // other (and to themselves).
  cache[name] = t;
  try {
    std::error_code ec;
    if (!text && !std::filesystem::is_regular_file(file, ec)) {
      throw ContentError(file.string() + ": no such " + (isScene ? "scene" : "template") + " \"" + name + "\"");
    }
    // Must outlive the reader on the next line, whose pending fields point into it.
    const JsonDocument doc = text ? JsonDocument::parse(*text, file.string()) : JsonDocument::parseFile(file.string());
    ContentFileReader(*this, world_, doc, *t, isScene).build();
  } catch (...) {
    cache.erase(name);
    throw;
  }
  // Set last, so a template reached through a circular reference while its fields are being read
  // still shows as not ready.
  t->ready = true;
  return t;
}

std::shared_ptr<const ObjectTemplate> ContentLibrary::objectTemplate(const std::string& name) {
  // A cached name needs no second check, since names are validated before build stores them.
  if (auto it = templates_.find(name); it != templates_.end()) return it->second;
  return build(name, checkedPath("templates", name, ".json"), false);
}

std::shared_ptr<const ObjectTemplate> ContentLibrary::scene(const std::string& name) {
  if (auto it = scenes_.find(name); it != scenes_.end()) return it->second;
  return build(name, checkedPath("scenes", name, ".json"), true);
}

std::unique_ptr<SceneReading> ContentLibrary::readScene(const std::string& name) {
  auto reading = std::unique_ptr<SceneReading>(new SceneReading(*this, name, checkedPath("scenes", name, ".json")));
  if (scenes_.count(name)) reading->done_ = true;
  return reading;
}

SceneReading::SceneReading(ContentLibrary& library, std::string name, std::filesystem::path file)
    : library_(library), name_(std::move(name)), file_(std::move(file)) {}

SceneReading::~SceneReading() = default;

bool SceneReading::step(double budgetMs) {
  if (done_) return true;
  try {
    if (!doc_) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file_, ec)) {
        throw ContentError(file_.string() + ": no such scene \"" + name_ + "\"");
      }
      scene_ = std::make_shared<ObjectTemplate>();
      scene_->name = name_;
      scene_->file = file_.string();
      doc_ = std::make_unique<JsonDocument>(JsonDocument::parseFile(file_.string()));
      reader_ = std::make_unique<ContentFileReader>(library_, library_.world_, *doc_, *scene_, true);
      reader_->begin();
      return false;
    }
    if (!reader_->step(budgetMs)) return false;
  } catch (...) {
    done_ = true;
    reader_.reset();
    doc_.reset();
    throw;
  }
  done_ = true;
  scene_->ready = true;
  // Someone may have read it whole meanwhile: the first one stays.
  library_.scenes_.emplace(name_, scene_);
  reader_.reset();
  doc_.reset();
  return true;
}

float SceneReading::progress() const {
  if (done_) return 1;
  return reader_ ? 0.1f + 0.9f * reader_->progress() : 0;
}

std::shared_ptr<const ObjectTemplate> ContentLibrary::templateFromText(const std::string& name,
                                                                       const std::string& text) {
  if (!safeName(name)) throw ContentError("\"" + name + "\" is not a valid content name");
  // Stored under its name like a template from disk, so other content can refer to it. It replaces
  // a cached template of the same name, though holders of the earlier pointer keep that one alive.
  return build(name, "templates/" + name + ".json", false, &text);
}

// Callers asking for the same name share one mutable object, so a change made through one pointer
// is seen by the others.
std::shared_ptr<ResourceObject> ContentLibrary::resource(const std::string& name) {
  if (auto it = resources_.find(name); it != resources_.end()) return it->second;
  const auto file = checkedPath("resources", name, ".json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw ContentError(file.string() + ": no such resource \"" + name + "\"");
  const JsonDocument doc = JsonDocument::parseFile(file.string());
  const Json& root = doc.root();
  if (!root.is_object() || !root.contains("type") || !root["type"].is_string()) {
    throw ContentError(doc.where(root) + ": a resource needs a \"type\"");
  }
  const std::string typeName = root["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::instance().find(typeName);
  if (!type || type->kind() != TypeKind::Resource) {
    throw ContentError(doc.where(root["type"]) + ": unknown resource type \"" + typeName + "\"");
  }
  // The cast is unchecked and relies on the kind test above.
  auto r = std::static_pointer_cast<ResourceObject>(type->create());
  r->resourceName_ = name;
  LibraryFieldReader reader(*this);
  for (const auto& [key, value] : root.items()) {
    if (key == "type") continue;
    const FieldInfo* field = type->field(key);
    if (!field) throw ContentError(doc.where(value) + ": " + typeName + " has no field \"" + key + "\"");
    if (auto err = field->read(*r, value, reader); !err.empty()) {
      throw ContentError(doc.where(value) + ": " + typeName + "." + key + ": " + err);
    }
  }
  resources_[name] = r;
  return r;
}

std::shared_ptr<const void> ContentLibrary::asset(std::type_index type, const std::string& name) {
  // The type is part of the key because the result is an untyped pointer: the same file requested
  // as two types is loaded twice, and neither caller receives the other's data.
  const auto key = std::make_pair(type, name);
  if (auto it = assets_.find(key); it != assets_.end()) return it->second;
  if (!safeName(name)) throw ContentError("\"" + name + "\" is not a valid content name");
  const AssetLoaders::Loader* loader = AssetLoaders::find(type);
  if (!loader) throw ContentError(name + ": nothing can load a " + AssetLoaders::kindName(type));
  // Unlike checkedPath, this adds neither folder nor extension, so an asset's name is its full
  // path below the root, such as "sounds/bang.wav".
  const auto file = root_ / name;
  std::string error;
  auto data = (*loader)(file, error);
  // A null result is what marks failure; the loader's message is used when it left one. Failures
  // are not cached, so a later request tries the file again.
  if (!data) throw ContentError(file.string() + ": " + (error.empty() ? "cannot load it" : error));
  assets_[key] = data;
  return data;
}

}  // namespace fw
