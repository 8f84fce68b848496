/*
 * A World holds one running game: its scene objects, time, random numbers,
 * log, event trace, content, stored settings, services (physics, audio,
 * input, the networking service...) and the game's static state. Several
 * worlds can live in one process; stepping or loading one makes it the
 * current world, which is where the game's static members keep their data.
 *
 *   World world({.seed = 7});
 *   world.loadScene("SampleScene");
 *   for (int i = 0; i < 600; ++i) world.step(1.0 / 60);
 *
 * One frame, in order: time; input; service dispatch; first frames; fixed
 * physics steps; onFrame; routines; particles and animation; onLateFrame;
 * drawing and GUI; end of frame (destroys carried out, scene switches).
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/GameTime.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class ContentLibrary;
class EventTrace;
class SettingsStore;

struct WorldOptions {
  uint64_t seed = 1;
  // The content folder (a path converts); empty: ContentLibrary::defaultRoot().
  std::string contentRoot;
  // Null: an in-memory store.
  std::shared_ptr<SettingsStore> settings;
  // Print info lines to stderr (warnings and errors always are).
  bool verboseLog = false;
  // Whether the frame keeps pace with nothing (headless) or a window; layers
  // that draw look at it.
  bool headless = true;
  std::string name = "world";
  // Options of the program's command line that layers read ("audio-capture",
  // "screenshot", "server"...), by long option name without dashes.
  std::map<std::string, std::string> launch;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world being stepped or set up; throws when there is none.
  static World& current();
  static World* currentOrNull();
  // Makes a world current for a while (tests, set-up code).
  class Scope {
   public:
    explicit Scope(World& w);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* previous_;
  };

  const WorldOptions& options() const { return options_; }

  // --- The frame ---
  // Runs one frame of `dt` seconds (capped to GameTime::kMaxFrame).
  void step(double dt);
  const GameTime& time() const { return time_; }
  void setTimeScale(double s) { time_.setTimeScale(s); }
  bool quitRequested() const { return quit_; }
  void requestQuit() { quit_ = true; }

  // --- Objects ---
  SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
  // Copies a template; the copy is named "<template>(Clone)". Throws
  // ContentError for a missing or bad template.
  SceneObject& instantiate(const std::string& templateName, std::optional<Vec3> position = {},
                           std::optional<Quat> rotation = {}, SceneObject* parent = nullptr);
  SceneObject& instantiate(const TemplateRef& tpl, std::optional<Vec3> position = {}, std::optional<Quat> rotation = {},
                           SceneObject* parent = nullptr);
  // Copies a live object and its children ("<name>(Clone)").
  SceneObject& instantiate(const SceneObject& original, std::optional<Vec3> position = {},
                           std::optional<Quat> rotation = {}, SceneObject* parent = nullptr);

  // Carried out at the end of the frame (after `delay` seconds of game time
  // when given); until then the object works as before.
  void destroy(SceneObject& object, double delay = 0);
  void destroy(Component& component, double delay = 0);
  // Keeps a root object through scene loads.
  void keepAcrossSceneLoads(SceneObject& object);

  // --- Scenes ---
  // Replaces the loaded scene (survivors stay). Inside a frame the switch
  // happens at the end of it; outside, at once. Throws ContentError when the
  // scene cannot be loaded (the old scene then stays).
  void loadScene(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  // The same switch with the copying done in slices, for a loading screen:
  // beginSceneBuild() checks the scene (throws as loadScene does); each
  // continueSceneBuild() copies the scene's objects for about `budgetMs`,
  // running nothing, and returns the share copied. Once all are, the switch
  // is made as loadScene's is (at the end of the frame), with the same
  // creation calls in the same order; the old scene runs until then.
  // loadScene() or another build meanwhile drops the copies.
  void beginSceneBuild(const std::string& name);
  float continueSceneBuild(double budgetMs);

  // --- Searches: active objects, creation order ---
  template <class T>
  T* findFirst() const;
  template <class T>
  std::vector<T*> findAll() const;
  // The same for a class that overrides onFrame, faster: it walks only the
  // components whose class does (in their creation order), not every object.
  template <class T>
  std::vector<T*> findAllFrameHooked() const;
  SceneObject* findByName(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // Calls fn for every enabled component on an active object, creation order.
  void forEachActiveComponent(const std::function<void(Component&)>& fn) const;
  // The same, only for components whose class overrides `hook`.
  void forEachActiveComponent(FrameHook hook, const std::function<void(Component&)>& fn) const;
  size_t objectCount() const { return objects_.size(); }
  // The id (SceneObject::id()) of the newest object made so far, 0 before the
  // first; ids only grow. objectsAfter(id): every object made after the one
  // with that id and not yet destroyed, active or not, creation order.
  uint64_t lastObjectId() const { return nextObjectId_ - 1; }
  std::vector<SceneObject*> objectsAfter(uint64_t id) const;

  // --- Services ---
  Random& random() { return random_; }
  Log& log() { return log_; }
  // Emitting code includes engine/core/EventTrace.h (it brings the JSON
  // library, which most users of the world do without); users of content()
  // and settings() include Content.h and Settings.h (file-system paths).
  EventTrace& trace() { return *trace_; }
  ContentLibrary& content() { return *content_; }
  SettingsStore& settings() { return *settings_; }
  LayerTable& layers() { return layers_; }
  RoutineScheduler& routines() { return *routines_; }

  // The world's service of type T, made (T(World&)) on first use.
  template <class T>
  T& system();
  template <class T>
  T* findSystem() const;

  // The game's static state of type T, made (T()) on first use.
  template <class T>
  T& state();

  // Runs a hook and turns an escaping exception into an error line, so a
  // missing reference ends that hook only.
  template <class Fn>
  void guarded(Component& c, const char* hook, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      reportHookError(c, hook, e);
    }
  }

 private:
  friend class SceneObject;
  friend class Component;
  struct Pending {
    std::weak_ptr<char> token;
    SceneObject* object = nullptr;
    Component* component = nullptr;
    double due = 0;
  };

  void reportHookError(Component& c, const char* hook, const std::exception& e);
  SceneObject& adopt(std::shared_ptr<SceneObject> object, SceneObject* parent);
  struct TreeCopy;
  struct SceneBuild;
  std::vector<SceneObject*> cloneTree(const std::vector<SceneObject*>& roots, const std::string& suffix,
                                      SceneObject* parent, const std::string& templateName);
  SceneObject& copyTree(TreeCopy& copy, const SceneObject& from, SceneObject* under, bool isRoot);
  void finishCopy(TreeCopy& copy);
  void runCreation(const std::vector<SceneObject*>& roots);
  void setActiveHierarchy(SceneObject& object, bool parentActive);
  void componentAdded(Component& c);
  void listComponent(Component& c);
  static uint8_t hooksOf(const Component& c);
  static void forEachActiveIn(const std::vector<Component*>& list, const std::function<void(Component&)>& fn);
  void setComponentEnabled(Component& c, bool on);
  void sendEnable(Component& c);
  void sendDisable(Component& c);
  void carryOutDestroys(bool all);
  void destroyNow(SceneObject& object);
  void destroyComponentNow(Component& c);
  void switchScene(const std::string& name);
  void compact();
  void emitCreated(SceneObject& o);
  WorldSystem& addSystem(std::type_index type, std::unique_ptr<WorldSystem> s);
  void sortSystems();
  template <class Fn>
  void eachSystem(Fn&& fn);

  WorldOptions options_;
  GameTime time_;
  std::unique_ptr<EventTrace> trace_;
  Log log_;
  Random random_;
  LayerTable layers_;
  std::shared_ptr<SettingsStore> settings_;
  std::unique_ptr<ContentLibrary> content_;
  std::unique_ptr<RoutineScheduler> routines_;

  std::vector<std::shared_ptr<SceneObject>> objects_;  // creation order
  std::vector<Component*> components_;                 // creation order
  // Subsets of components_, same order: the components waiting for their
  // first frame, and those whose class overrides onFrame, onLateFrame, onGui.
  // Most components (renderers, colliders) have none of these to run.
  std::vector<Component*> awaitingFirstFrame_;
  std::vector<Component*> frameHooked_;
  std::vector<Component*> lateFrameHooked_;
  std::vector<Component*> guiHooked_;
  std::vector<Pending> pending_;
  bool needsCompact_ = false;
  uint64_t nextObjectId_ = 1;
  bool inFrame_ = false;
  bool quit_ = false;
  std::string sceneName_;
  std::optional<std::string> sceneRequest_;
  std::unique_ptr<SceneBuild> build_;
  double lastSettingsSave_ = 0;

  std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
  bool systemsUnsorted_ = false;
  std::unordered_map<std::type_index, std::shared_ptr<void>> state_;
};

template <class T>
T* World::findFirst() const {
  for (const auto& o : objects_) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    if (T* t = o->getComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::findAll() const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (!o->activeInHierarchy() || o->destroyRequested()) continue;
    for (T* t : o->getComponents<T>()) out.push_back(t);
  }
  return out;
}

template <class T>
std::vector<T*> World::findAllFrameHooked() const {
  static_assert(detail::frameHooksOf<T>() & uint8_t(FrameHook::Frame), "the class must override onFrame");
  std::vector<T*> out;
  for (Component* c : frameHooked_) {
    const SceneObject& o = c->object();
    if (!o.activeInHierarchy() || o.destroyRequested() || c->destroyed()) continue;
    if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

template <class T>
T& World::system() {
  if (T* s = findSystem<T>()) return *s;
  return static_cast<T&>(addSystem(std::type_index(typeid(T)), std::make_unique<T>(*this)));
}

template <class T>
T* World::findSystem() const {
  for (const auto& [type, s] : systems_) {
    if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
  }
  return nullptr;
}

template <class T>
T& World::state() {
  auto& slot = state_[std::type_index(typeid(T))];
  if (!slot) slot = std::make_shared<T>();
  return *static_cast<T*>(slot.get());
}

}  // namespace fw
