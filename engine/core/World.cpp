#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Reflection.h"
#include "engine/core/Settings.h"

namespace fw {

namespace {
// One pointer per thread, so worlds stepped on different threads do not see each other through
// current().
thread_local World* gCurrent = nullptr;

// Maps originals to their copies during cloning. A target outside the cloned trees is not in the
// map and comes back unchanged, so a copy keeps pointing at the same outside object. The map is
// held by reference and must outlive this object.
class MapRemap : public ReferenceRemap {
 public:
  explicit MapRemap(const std::unordered_map<const Trackable*, Trackable*>& m) : m_(m) {}
  Trackable* map(Trackable* original) const override {
    auto it = m_.find(original);
    return it == m_.end() ? original : it->second;
  }

 private:
  const std::unordered_map<const Trackable*, Trackable*>& m_;
};

// Positions in the trace to a tenth of a millimetre: short lines that compare.
double roundForTrace(float v) { return std::round(double(v) * 1e4) / 1e4; }

// Parents come before their children, and siblings keep their order; creation and destruction
// hooks follow this order.
void preOrder(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (Transform* c : o.transform().children()) preOrder(c->object(), out);
}
}  // namespace

// Object trees being copied: originals to copies (for the references'
// remap) and the new components. A staged copy keeps its objects out of the
// world until it is put in.
struct World::TreeCopy {
  std::string suffix;
  std::string templateName;
  std::unordered_map<const Trackable*, Trackable*> map;
  std::vector<Component*> components;
  std::vector<std::shared_ptr<SceneObject>>* staged = nullptr;
};

// A scene being copied in slices.
struct World::SceneBuild {
  std::string name;
  std::shared_ptr<const ObjectTemplate> scene;
  size_t nextRoot = 0;
  std::vector<std::shared_ptr<SceneObject>> objects;
  std::vector<SceneObject*> roots;
  TreeCopy copy;
};

// Scopes nest: each remembers the world that was current before it and puts it back, so a call
// into a second world from a hook of the first returns correctly.
World::Scope::Scope(World& w) : previous_(gCurrent) { gCurrent = &w; }
World::Scope::~Scope() { gCurrent = previous_; }

World& World::current() {
  if (!gCurrent) throw std::logic_error("no world is current");
  return *gCurrent;
}

World* World::currentOrNull() { return gCurrent; }

World::World(WorldOptions options)
    : options_(std::move(options)), trace_(std::make_unique<EventTrace>()), log_(trace_.get()), random_(options_.seed) {
  Scope scope(*this);
  log_.setStderrLevel(options_.verboseLog ? LogLevel::Info : LogLevel::Warning);
  settings_ = options_.settings ? options_.settings : std::make_shared<SettingsStore>();
  const std::filesystem::path root =
      options_.contentRoot.empty() ? ContentLibrary::defaultRoot() : std::filesystem::path(options_.contentRoot);
  content_ = std::make_unique<ContentLibrary>(*this, root);
  routines_ = std::make_unique<RoutineScheduler>(*this);
  std::error_code ec;
  const auto layersFile = root / "project" / "tags_and_layers.json";
  if (std::filesystem::is_regular_file(layersFile, ec)) layers_.load(layersFile.string());
}

World::~World() {
  Scope scope(*this);
  build_.reset();
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_) {
    if (o->alive() && !o->parent()) roots.push_back(o.get());
  }
  for (SceneObject* r : roots) destroyNow(*r);
  compact();
  routines_.reset();
  // Services last: components talk to them while they go.
  while (!systems_.empty()) systems_.pop_back();
  if (settings_ && settings_->dirty()) settings_->save();
}

// ---------------------------------------------------------------- hooks

template <class Fn>
void World::eachSystem(Fn&& fn) {
  // Systems can be added while we walk (a layer made on first use).
  for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i].second);
}

void World::reportHookError(Component& c, const char* hook, const std::exception& e) {
  log_.error(std::string(e.what()) + " (in " + c.type().name() + "." + hook + " on \"" + c.name() + "\")");
}

// ---------------------------------------------------------------- frame

void World::step(double dt) {
  Scope scope(*this);
  if (systemsUnsorted_) sortSystems();
  inFrame_ = true;
  // A long stall counts as at most kMaxFrame, which also bounds the number of fixed steps that
  // follow. Time scale affects deltaTime_ and time_, but not the unscaled pair.
  const double capped = std::clamp(dt, 0.0, GameTime::kMaxFrame);
  time_.unscaledDeltaTime_ = capped;
  time_.unscaledTime_ += capped;
  time_.deltaTime_ = capped * time_.timeScale_;
  time_.time_ += time_.deltaTime_;
  time_.frame_ += 1;
  trace_->setClock(time_.frame_, time_.time_);

  eachSystem([&](WorldSystem& s) { s.input(*this); });
  eachSystem([&](WorldSystem& s) { s.dispatch(*this); });

  // The conditions are tested right before each call, because an earlier hook in the same frame
  // may have disabled, deactivated or destroyed the component.
  const auto runs = [](const Component* c) {
    return c->enabled_ && c->created_ && c->alive() && c->object_->activeInHierarchy_;
  };

  // Components added from here on wait for the next frame.
  size_t count = awaitingFirstFrame_.size();
  // Hooks may append to this list and reallocate it, so the loops here go by index up to a count
  // taken beforehand. A component that is inactive now stays listed and gets its first frame once
  // it runs.
  for (size_t i = 0; i < count; ++i) {
    Component* c = awaitingFirstFrame_[i];
    if (!c->firstFrameDone_ && runs(c)) {
      // Set even for types without the FirstFrame hook, since onFrame and onLateFrame below wait
      // for this flag.
      c->firstFrameDone_ = true;
      if (hooksOf(*c) & uint8_t(FrameHook::FirstFrame)) guarded(*c, "onFirstFrame", [&] { c->onFirstFrame(); });
    }
  }
  std::erase_if(awaitingFirstFrame_, [](const Component* c) { return c->firstFrameDone_; });

  time_.fixedAccumulator_ += time_.deltaTime_;
  // Whole fixed steps are taken from the accumulated time and the remainder carries over: with a
  // step of 0.02, an accumulated 0.05 gives two steps and leaves 0.01. The small tolerance keeps
  // rounding error from delaying a step that is just due.
  while (time_.fixedAccumulator_ + 1e-9 >= GameTime::kFixedStep) {
    time_.fixedAccumulator_ -= GameTime::kFixedStep;
    time_.inFixedStep_ = true;
    eachSystem([&](WorldSystem& s) { s.fixedStep(*this, GameTime::kFixedStep); });
    time_.inFixedStep_ = false;
  }

  count = frameHooked_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = frameHooked_[i];
    // A component added during this frame's first-frame hooks is already in this list, but
    // firstFrameDone_ holds it back until the next frame.
    if (c->firstFrameDone_ && runs(c)) guarded(*c, "onFrame", [&] { c->onFrame(); });
  }

  routines_->resumeDue();
  eachSystem([&](WorldSystem& s) { s.simulate(*this, time_.deltaTime_); });

  count = lateFrameHooked_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = lateFrameHooked_[i];
    if (c->firstFrameDone_ && runs(c)) guarded(*c, "onLateFrame", [&] { c->onLateFrame(); });
  }

  eachSystem([&](WorldSystem& s) { s.draw(*this); });
  eachSystem([&](WorldSystem& s) { s.gui(*this); });
  eachSystem([&](WorldSystem& s) { s.endFrame(*this); });

  // Destroys come after drawing, so an object destroyed by a hook with no delay still takes part
  // in the rest of its frame.
  carryOutDestroys(false);
  if (sceneRequest_) {
    // The name is copied and the request cleared before the switch. If a creation hook of the new
    // scene calls loadScene, that new request survives and is handled at the end of the next
    // frame.
    const std::string name = *sceneRequest_;
    sceneRequest_.reset();
    try {
      switchScene(name);
    } catch (const ContentError& e) {
      log_.error(std::string("cannot load scene \"") + name + "\": " + e.what());
    }
  }
  compact();

  // Stored settings reach the disk soon after they change, at most once a second.
  if (settings_->dirty() && time_.unscaledTime_ - lastSettingsSave_ >= 1.0) {
    settings_->save();
    lastSettingsSave_ = time_.unscaledTime_;
  }
  inFrame_ = false;
}

// ---------------------------------------------------------------- creation

SceneObject& World::adopt(std::shared_ptr<SceneObject> object, SceneObject* parent) {
  object->id_ = nextObjectId_++;
  SceneObject& o = *object;
  objects_.push_back(std::move(object));
  if (parent) o.transform().setParent(&parent->transform(), false);
  return o;
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
  Scope scope(*this);
  return adopt(std::make_shared<SceneObject>(this, std::move(name)), parent);
}

// Adds the component to the raw lists for the hooks its type uses. These pointers do not own it;
// compact has to remove them before the component is freed.
void World::listComponent(Component& c) {
  components_.push_back(&c);
  awaitingFirstFrame_.push_back(&c);
  const uint8_t hooks = hooksOf(c);
  if (hooks & uint8_t(FrameHook::Frame)) frameHooked_.push_back(&c);
  if (hooks & uint8_t(FrameHook::LateFrame)) lateFrameHooked_.push_back(&c);
  if (hooks & uint8_t(FrameHook::Gui)) guiHooked_.push_back(&c);
}

void World::componentAdded(Component& c) {
  Scope scope(*this);
  listComponent(c);
  // created_ is set before the hook, so a switch made inside onCreate already sends its enable or
  // disable. The state is checked again afterwards because onCreate may have disabled or destroyed
  // the component.
  c.created_ = true;
  guarded(c, "onCreate", [&] { c.onCreate(); });
  if (c.alive() && c.enabled_ && c.object_->activeInHierarchy_) sendEnable(c);
}

SceneObject& World::copyTree(TreeCopy& tc, const SceneObject& from, SceneObject* under, bool isRoot) {
  auto made = std::make_shared<SceneObject>(this, isRoot ? from.name() + tc.suffix : from.name());
  SceneObject& o = *made;
  if (tc.staged) {
    tc.staged->push_back(std::move(made));
  } else {
    adopt(std::move(made), nullptr);
  }
  tc.map[&from] = &o;
  o.tag_ = from.tag_;
  o.layer_ = from.layer_;
  o.activeSelf_ = from.activeSelf_;
  o.survivesSceneLoads_ = isRoot && from.survivesSceneLoads_;
  if (isRoot) o.templateName_ = tc.templateName;
  Transform& t = o.transform();
  t.localPosition_ = from.transform().localPosition_;
  t.localRotation_ = from.transform().localRotation_;
  t.localScale_ = from.transform().localScale_;
  if (under) {
    t.parent_ = &under->transform();
    under->transform().children_.push_back(&t);
  }
  o.activeInHierarchy_ = o.activeSelf_ && (under ? under->activeInHierarchy_ : true);
  for (const auto& c : from.components()) {
    if (!c->alive() || c->destroyRequested_) continue;
    auto nc = std::static_pointer_cast<Component>(c->type().cloneFields(*c));
    nc->enabled_ = c->enabled_;
    Component& added = o.attach(std::move(nc));
    tc.map[c.get()] = &added;
    tc.components.push_back(&added);
  }
  for (const Transform* child : from.transform().children()) copyTree(tc, child->object(), &o, false);
  return o;
}

void World::finishCopy(TreeCopy& tc) {
  const MapRemap remap(tc.map);
  for (Component* c : tc.components) {
    for (const FieldInfo& f : c->type().fields()) {
      if (f.remap) f.remap(*c, remap);
    }
    listComponent(*c);
  }
}

std::vector<SceneObject*> World::cloneTree(const std::vector<SceneObject*>& roots, const std::string& suffix,
                                           SceneObject* parent, const std::string& templateName) {
  TreeCopy tc{.suffix = suffix, .templateName = templateName};
  std::vector<SceneObject*> newRoots;
  for (SceneObject* r : roots) {
    SceneObject& made = copyTree(tc, *r, parent, true);
    if (parent) made.activeInHierarchy_ = made.activeSelf_ && parent->activeInHierarchy_;
    newRoots.push_back(&made);
  }
  finishCopy(tc);
  return newRoots;
}

// Gathers the components before running any hook, since hooks may change the trees. Each is held
// as a Ref and skipped if it is gone by its turn. onCreate and onEnable of one component both run
// before the next one's onCreate.
void World::runCreation(const std::vector<SceneObject*>& roots) {
  std::vector<SceneObject*> order;
  for (SceneObject* r : roots) preOrder(*r, order);
  std::vector<Ref<Component>> components;
  for (SceneObject* o : order) {
    for (const auto& c : o->components()) components.emplace_back(c.get());
  }
  for (const Ref<Component>& ref : components) {
    Component* c = ref.get();
    if (!c || c->created_) continue;
    c->created_ = true;
    guarded(*c, "onCreate", [&] { c->onCreate(); });
    if (c->alive() && c->enabled_ && c->object_->activeInHierarchy_) sendEnable(*c);
  }
}

void World::emitCreated(SceneObject& o) {
  if (!trace_->enabled()) return;
  const Vec3 p = o.transform().position();
  trace_->emit("created", {{"id", o.id()},
                           {"name", o.name()},
                           {"template", o.templateName()},
                           {"position", {roundForTrace(p.x), roundForTrace(p.y), roundForTrace(p.z)}}});
}

SceneObject& World::instantiate(const std::string& templateName, std::optional<Vec3> position,
                                std::optional<Quat> rotation, SceneObject* parent) {
  Scope scope(*this);
  return instantiate(TemplateRef(content_->objectTemplate(templateName)), position, rotation, parent);
}

SceneObject& World::instantiate(const TemplateRef& tpl, std::optional<Vec3> position, std::optional<Quat> rotation,
                                SceneObject* parent) {
  Scope scope(*this);
  const ObjectTemplate* t = tpl.get();
  if (!t) throw MissingReference("instantiate: the template is not set");
  // A template must have exactly one root, because the caller gets back a single object.
  if (!t->ready || t->roots.size() != 1) throw ContentError("template \"" + t->name + "\" is not ready");
  SceneObject& root = *cloneTree(t->roots, "(Clone)", parent, t->name).front();
  // The position and rotation are world values even under a parent; without them the template's
  // local values apply. They are set before runCreation so that onCreate sees the final placement.
  if (position) root.transform().setPosition(*position);
  if (rotation) root.transform().setRotation(*rotation);
  emitCreated(root);
  runCreation({&root});
  return root;
}

SceneObject& World::instantiate(const SceneObject& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                                SceneObject* parent) {
  Scope scope(*this);
  // The const_cast satisfies cloneTree's parameter type; cloneTree copies from the roots through
  // const references. The copy keeps the original's template name.
  SceneObject& root =
      *cloneTree({const_cast<SceneObject*>(&original)}, "(Clone)", parent, original.templateName()).front();
  if (position) root.transform().setPosition(*position);
  if (rotation) root.transform().setRotation(*rotation);
  emitCreated(root);
  runCreation({&root});
  return root;
}

// ---------------------------------------------------------------- switches

void World::sendEnable(Component& c) {
  // enableSent_ pairs the hooks: onDisable is sent only after an onEnable, and neither twice in a
  // row. It flips before the hook runs, so a switch made inside the hook does not send the same
  // one again.
  if (c.enableSent_) return;
  c.enableSent_ = true;
  guarded(c, "onEnable", [&] { c.onEnable(); });
}

void World::sendDisable(Component& c) {
  if (!c.enableSent_) return;
  c.enableSent_ = false;
  guarded(c, "onDisable", [&] { c.onDisable(); });
}

void World::setComponentEnabled(Component& c, bool on) {
  Scope scope(*this);
  if (c.enabled_ == on) return;
  c.enabled_ = on;
  // Before creation just the flag changes; runCreation or componentAdded reads it later and
  // decides whether to send onEnable. Disabling a component leaves its routines running, unlike
  // deactivating its object.
  if (!c.created_ || !c.alive()) return;
  if (on && c.object_->activeInHierarchy_) sendEnable(c);
  if (!on) sendDisable(c);
}

void World::setActiveHierarchy(SceneObject& o, bool parentActive) {
  Scope scope(*this);
  const bool now = parentActive && o.activeSelf_;
  // Stopping here is enough for the subtree, because its state depends on this object's: a child
  // switched off itself stays off when its parent comes on, and nothing below it changes.
  if (now == o.activeInHierarchy_) return;
  o.activeInHierarchy_ = now;
  // Copy: hooks may add components.
  const auto components = o.components_;
  for (const auto& c : components) {
    if (!c->created_ || !c->alive()) continue;
    if (now) {
      if (c->enabled_) sendEnable(*c);
    } else {
      routines_->stopAll(*c);
      sendDisable(*c);
    }
  }
  const auto children = o.transform().children();
  // Passes the current flag and not `now`, because a hook above may have switched the object again
  // in the meantime.
  for (Transform* child : children) setActiveHierarchy(child->object(), o.activeInHierarchy_);
}

// ---------------------------------------------------------------- destruction

void World::destroy(SceneObject& object, double delay) {
  if (!object.alive() || !object.inWorld()) return;
  pending_.push_back({object.lifeToken(), &object, nullptr, time_.time_ + std::max(delay, 0.0)});
}

void World::destroy(Component& component, double delay) {
  if (!component.alive()) return;
  pending_.push_back({component.lifeToken(), nullptr, &component, time_.time_ + std::max(delay, 0.0)});
}

// The mark goes on the root because switchScene looks at roots; the whole tree is kept with it.
void World::keepAcrossSceneLoads(SceneObject& object) { object.transform().root().object().survivesSceneLoads_ = true; }

void World::carryOutDestroys(bool all) {
  // Destroy hooks may ask for more destruction; those run in this frame too.
  for (int round = 0; round < 64; ++round) {
    std::vector<Pending> due;
    // Entries still waiting move to the front, due and expired ones to the back. partition does
    // not keep the order, so hooks must not rely on objects going in the order they were
    // requested.
    auto keep = std::partition(pending_.begin(), pending_.end(), [&](const Pending& p) {
      return !p.token.expired() && !(all || p.due <= time_.time_ + 1e-9);
    });
    for (auto it = keep; it != pending_.end(); ++it) {
      // Due entries are copied out and removed from pending_ before any hook runs, because hooks
      // may call destroy and append to it.
      if (!it->token.expired()) due.push_back(*it);
    }
    pending_.erase(keep, pending_.end());
    if (due.empty()) return;
    for (const Pending& p : due) {
      // An earlier entry of this round may have taken this one with it, as when both a parent and
      // its child were requested.
      if (p.token.expired()) continue;
      if (p.object) destroyNow(*p.object);
      if (p.component) destroyComponentNow(*p.component);
    }
  }
}

// Works in passes over the whole tree: mark, disable, onDestroy, detach, end life. Every onDisable
// is sent before the first onDestroy, and lives end after the hooks, so hooks can still reach the
// rest of the tree. Components that were not created get neither hook. Memory stays until compact.
void World::destroyNow(SceneObject& root) {
  if (!root.alive()) return;
  std::vector<SceneObject*> order;
  preOrder(root, order);
  for (SceneObject* o : order) o->destroyRequested_ = true;
  for (SceneObject* o : order) {
    for (const auto& c : o->components_) {
      if (!c->alive()) continue;
      c->destroyRequested_ = true;
      routines_->stopAll(*c);
      if (c->created_) sendDisable(*c);
    }
  }
  for (SceneObject* o : order) {
    for (const auto& c : o->components_) {
      if (c->alive() && c->created_) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
    }
  }
  routines_->collect();
  if (trace_->enabled()) trace_->emit("destroyed", {{"id", root.id()}, {"name", root.name()}});
  // Unlinked directly, without setParent's placement work and parentChanged call. Links inside the
  // tree are left alone, as it dies as a whole.
  if (Transform* p = root.transform().parent_) {
    std::erase(p->children_, &root.transform());
    root.transform().parent_ = nullptr;
  }
  for (SceneObject* o : order) {
    for (const auto& c : o->components_) c->endLife();
    o->endLife();
  }
  needsCompact_ = true;
}

// The same order as destroyNow for a single component; its object and the other components live
// on.
void World::destroyComponentNow(Component& c) {
  if (!c.alive()) return;
  c.destroyRequested_ = true;
  routines_->stopAll(c);
  if (c.created_) {
    sendDisable(c);
    guarded(c, "onDestroy", [&] { c.onDestroy(); });
  }
  routines_->collect();
  c.endLife();
  needsCompact_ = true;
}

// Frees what has been destroyed. The raw component lists must be cleaned before the owning
// pointers go, or they would briefly hold dangling pointers that the test for dead components
// would read.
void World::compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  const auto dead = [](const Component* c) { return !c->alive(); };
  for (auto* list : {&components_, &awaitingFirstFrame_, &frameHooked_, &lateFrameHooked_, &guiHooked_}) {
    std::erase_if(*list, dead);
  }
  // Components removed from live objects; kept until the list above is clean.
  std::vector<std::shared_ptr<Component>> removed;
  for (const auto& o : objects_) {
    if (!o->alive()) continue;
    auto& list = o->components_;
    for (auto& c : list) {
      if (!c->alive()) removed.push_back(c);
    }
    std::erase_if(list, [](const std::shared_ptr<Component>& c) { return !c->alive(); });
  }
  std::erase_if(objects_, [](const std::shared_ptr<SceneObject>& o) { return !o->alive(); });
}

// ---------------------------------------------------------------- scenes

void World::loadScene(const std::string& name) {
  Scope scope(*this);
  content_->scene(name);  // fails now, before anything is torn down
  build_.reset();
  if (inFrame_) {
    sceneRequest_ = name;
  } else {
    switchScene(name);
  }
}

void World::beginSceneBuild(const std::string& name) {
  Scope scope(*this);
  auto build = std::make_unique<SceneBuild>();
  build->name = name;
  build->scene = content_->scene(name);
  build->copy.staged = &build->objects;
  build_ = std::move(build);
}

float World::continueSceneBuild(double budgetMs) {
  Scope scope(*this);
  SceneBuild* b = build_.get();
  if (!b) return 1;
  const auto& roots = b->scene->roots;
  if (b->nextRoot < roots.size()) {
    const auto start = std::chrono::steady_clock::now();
    while (b->nextRoot < roots.size()) {
      b->roots.push_back(&copyTree(b->copy, *roots[b->nextRoot++], nullptr, true));
      if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs) break;
    }
    if (b->nextRoot < roots.size()) return float(b->nextRoot) / float(roots.size());
  }
  if (inFrame_) {
    sceneRequest_ = b->name;
  } else {
    switchScene(b->name);
  }
  return 1;
}

void World::switchScene(const std::string& name) {
  std::unique_ptr<SceneBuild> built;
  if (build_ && build_->name == name && build_->nextRoot == build_->scene->roots.size()) built = std::move(build_);
  build_.reset();
  const auto scene = built ? built->scene : content_->scene(name);
  std::vector<SceneObject*> roots;
  for (const auto& o : objects_) {
    if (o->alive() && !o->parent() && !o->survivesSceneLoads_) roots.push_back(o.get());
  }
  for (SceneObject* r : roots) destroyNow(*r);
  compact();
  sceneName_ = name;
  std::vector<SceneObject*> made;
  if (built) {
    for (auto& o : built->objects) adopt(std::move(o), nullptr);
    finishCopy(built->copy);
    made = std::move(built->roots);
  } else {
    made = cloneTree(scene->roots, "", nullptr, "");
  }
  if (trace_->enabled()) trace_->emit("scene_loaded", {{"scene", name}});
  runCreation(made);
  eachSystem([&](WorldSystem& s) { s.sceneLoaded(*this); });
}

// ---------------------------------------------------------------- searches

SceneObject* World::findByName(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->alive() && o->name() == name) return o.get();
  }
  return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->alive() && o->tag() == tag) return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && o->alive() && o->tag() == tag) out.push_back(o.get());
  }
  return out;
}

// A component without type information is treated as using every hook, so it is called needlessly
// rather than missed.
uint8_t World::hooksOf(const Component& c) { return c.type_ ? c.type_->frameHooks() : kAllFrameHooks; }

void World::forEachActiveIn(const std::vector<Component*>& list, const std::function<void(Component&)>& fn) {
  // Components added by fn wait for the next walk.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c->enabled_ && c->created_ && c->alive() && c->object_->activeInHierarchy_) fn(*c);
  }
}

std::vector<SceneObject*> World::objectsAfter(uint64_t id) const {
  // Creation order is id order, so the newer objects are the tail.
  const auto first = std::partition_point(objects_.begin(), objects_.end(),
                                          [id](const std::shared_ptr<SceneObject>& o) { return o->id() <= id; });
  std::vector<SceneObject*> out;
  out.reserve(size_t(objects_.end() - first));
  for (auto it = first; it != objects_.end(); ++it)
    if ((*it)->alive()) out.push_back(it->get());
  return out;
}

void World::forEachActiveComponent(const std::function<void(Component&)>& fn) const {
  forEachActiveIn(components_, fn);
}

void World::forEachActiveComponent(FrameHook hook, const std::function<void(Component&)>& fn) const {
  switch (hook) {
    case FrameHook::Frame: return forEachActiveIn(frameHooked_, fn);
    case FrameHook::LateFrame: return forEachActiveIn(lateFrameHooked_, fn);
    case FrameHook::Gui: return forEachActiveIn(guiHooked_, fn);
    // No lasting list exists for this hook, as awaitingFirstFrame_ loses components once they have
    // run it, so the walk below filters all components.
    case FrameHook::FirstFrame: break;
  }
  forEachActiveComponent([&](Component& c) {
    if (hooksOf(c) & uint8_t(hook)) fn(c);
  });
}

WorldSystem& World::addSystem(std::type_index type, std::unique_ptr<WorldSystem> s) {
  // The reference stays valid when systems_ grows or is sorted, because only the owning pointers
  // move.
  WorldSystem& added = *s;
  systems_.emplace_back(type, std::move(s));
  // A system made in the middle of a frame runs last until the frame is over;
  // the order is put right before the next one starts.
  if (inFrame_) {
    systemsUnsorted_ = true;
  } else {
    sortSystems();
  }
  return added;
}

void World::sortSystems() {
  // A stable sort keeps systems of equal order in the sequence they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a.second->order() < b.second->order(); });
  systemsUnsorted_ = false;
}

}  // namespace fw
