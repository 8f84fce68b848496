#include "game/shows/ShowStage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/fireworks/FuseWire.h"
#include "game/fireworks/FusedFirework.h"
#include "game/player/Controller.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void ShowStage::describe(TypeBuilder<ShowStage>& t) {
  t.field("view", &ShowStage::view).remoteCall("NyalakanPertunjukan", &ShowStage::NyalakanPertunjukan);
}
FW_REGISTER_TYPE(ShowStage);

namespace {

constexpr const char* kStageTemplate = "Pertunjukan";
constexpr const char* kWireTemplate = "SumbuKabel";

Vec3 turned(Vec3 v, float yawDegrees) {
  const float a = glm::radians(yawDegrees), c = std::cos(a), s = std::sin(a);
  // Left-handed, y up: a positive yaw turns +z towards +x.
  return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

Quat pointing(Vec3 direction) {
  const bool upright = std::abs(glm::dot(direction, kVecUp)) > 0.99f;
  return lookRotation(direction, upright ? kVecForward : kVecUp);
}

double rounded(double v) { return std::round(v * 10000.0) / 10000.0; }

// The ground under `p`: the first static collider a ray from 20 m above meets.
std::optional<RaycastHit> groundUnder(PhysicsWorld& physics, Vec3 p) {
  RaycastHit hit;
  if (!physics.raycast(p + Vec3(0, 20, 0), -kVecUp, hit, 60, kAllLayers, QueryTriggers::Ignore)) return std::nullopt;
  return hit;
}

// Flat ground with nothing on it: every point of a 1 m grid over the spot
// has its ground within a few centimetres of the middle's, bare, and no
// collider a little above it.
bool clearAt(PhysicsWorld& physics, Vec3 middle, float radius) {
  const auto centre = groundUnder(physics, middle);
  if (!centre || centre->rigidBody) return false;
  const float groundY = centre->point.y;
  const int n = int(std::ceil(radius));
  for (int i = -n; i <= n; ++i) {
    for (int k = -n; k <= n; ++k) {
      const Vec3 p = middle + Vec3(float(i), 0, float(k));
      if (glm::length(Vec3(float(i), 0, float(k))) > radius + 0.5f) continue;
      const auto g = groundUnder(physics, p);
      if (!g || g->rigidBody || std::abs(g->point.y - groundY) > 0.15f) return false;
      if (!physics.overlapSphere(Vec3(p.x, groundY + 0.9f, p.z), 0.6f, kAllLayers, QueryTriggers::Ignore).empty())
        return false;
    }
  }
  return true;
}

}  // namespace

bool isFireworkKind(World& world, const std::string& kind) {
  if (kind.empty() || !world.content().hasTemplate(kind)) return false;
  World::Scope scope(world);
  try {
    const auto original = world.content().objectTemplate(kind);
    if (original->objects.empty()) return false;
    const SceneObject& root = *original->objects.front();
    return root.getComponent<FusedFirework>() && root.getComponent<NetworkingView>();
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<Vec3> emptySpotFor(World& world, float radius) {
  Controller* me = Controller::Instance();
  if (!me) return std::nullopt;
  PhysicsWorld& physics = world.system<PhysicsWorld>();
  const Vec3 at = me->transform().position();
  Vec3 ahead = me->transform().forward();
  ahead.y = 0;
  ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : kVecForward;
  for (const float away : {radius + 2.5f, radius + 6.0f, radius + 11.0f}) {
    for (const float yaw : {0.f, 40.f, -40.f, 80.f, -80.f, 120.f, -120.f, 180.f}) {
      const Vec3 middle = at + turned(ahead, yaw) * away;
      if (!clearAt(physics, middle, radius)) continue;
      return Vec3(middle.x, groundUnder(physics, middle)->point.y, middle.z);
    }
  }
  return std::nullopt;
}

bool loadShowHere(World& world, const ShowLayout& show, std::string& error) {
  NetworkingService& net = NetworkingService::of(world);
  if (!net.inRoom() || !net.isMasterClient()) {
    error = "Only the room's host can load a show";
    return false;
  }
  Controller* me = Controller::Instance();
  if (!me) {
    error = "No player to load the show in front of";
    return false;
  }
  const std::optional<Vec3> spot = emptySpotFor(world, show.radius());
  if (!spot) {
    error = "No empty spot for \"" + show.name + "\" here: find open ground";
    return false;
  }
  Vec3 ahead = *spot - me->transform().position();
  const float yaw = glm::degrees(std::atan2(ahead.x, ahead.z));
  SceneObject* stage = net.instantiateRoomObject(kStageTemplate, *spot, identityRotation());
  auto* s = stage ? stage->getComponent<ShowStage>() : nullptr;
  if (!s) {
    error = "The show's stage could not be made";
    return false;
  }
  s->begin(show, *spot, yaw);
  return true;
}

void ShowStage::onFirstFrame() { view = getComponent<NetworkingView>(); }

void ShowStage::begin(const ShowLayout& show, Vec3 origin, float yaw) {
  if (!view) view = getComponent<NetworkingView>();
  NetworkingService& net = NetworkingService::of(world());
  std::vector<int> ids;
  for (const ShowFirework& f : show.fireworks) {
    SceneObject* o =
        net.instantiateRoomObject(f.kind, origin + turned(f.position, yaw), pointing(turned(f.direction, yaw)));
    placed_.emplace_back(o);
    auto* v = o ? o->getComponent<NetworkingView>() : nullptr;
    ids.push_back(v ? int(v->id()) : 0);
  }
  for (const ShowWire& w : show.wires) {
    if (!ids[size_t(w.from)] || !ids[size_t(w.to)]) continue;
    SceneObject* o =
        net.instantiateRoomObject(kWireTemplate, placed_[size_t(w.from)]->transform().position(), identityRotation());
    if (auto* v = o ? o->getComponent<NetworkingView>() : nullptr)
      v->rpc("SambungSumbu", ids[size_t(w.from)], ids[size_t(w.to)]);
  }
  std::vector<std::pair<double, int>> cues;
  for (size_t i = 0; i < show.fireworks.size(); ++i)
    if (show.fireworks[i].light && ids[i]) cues.emplace_back(*show.fireworks[i].light, ids[i]);
  std::stable_sort(cues.begin(), cues.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  EventTrace& trace = world().trace();
  if (trace.enabled())
    trace.emit("show_loaded", {{"name", show.name},
                               {"fireworks", show.fireworks.size()},
                               {"wires", show.wires.size()},
                               {"cues", cues.size()},
                               {"origin", {rounded(origin.x), rounded(origin.y), rounded(origin.z)}},
                               {"yaw", rounded(yaw)}});
  world().log().info("Pertunjukan \"" + show.name + "\" dimulai");
  startRoutine(run(std::move(cues)), "run");
}

Routine ShowStage::run(std::vector<std::pair<double, int>> cues) {
  const double start = world().time().time();
  for (const auto& [at, id] : cues) {
    const double wait = start + at - world().time().time();
    if (wait > 0) co_await waitSeconds(wait);
    view->rpc("NyalakanPertunjukan", id);
  }
  // The stage goes once the show has: every firework burst and gone.
  for (;;) {
    co_await waitSeconds(1.0);
    if (std::none_of(placed_.begin(), placed_.end(), [](const Ref<SceneObject>& o) { return bool(o); })) break;
  }
  NetworkingService::of(world()).destroy(object());
}

void ShowStage::NyalakanPertunjukan(int viewId) {
  if (viewId <= 0) return;
  NetworkingView* v = NetworkingService::of(world()).view(std::uint32_t(viewId));
  if (auto* firework = v ? v->getComponent<FusedFirework>() : nullptr) firework->catchFire(view->isMine());
}

ShowLayout showOnTheGround(World& world, const std::string& name) {
  ShowLayout show;
  show.name = name;
  Controller* me = Controller::Instance();
  if (!me) return show;
  const Vec3 at = me->transform().position();
  std::vector<FusedFirework*> found;
  for (FusedFirework* f : world.findAll<FusedFirework>()) {
    const SceneObject& o = f->object();
    const auto* v = f->getComponent<NetworkingView>();
    if (!v || v->id() == 0 || f->alreadymenyala || o.transform().parent()) continue;
    if (glm::length(o.transform().position() - at) > kGatherRadius) continue;
    std::string kind = o.name();
    if (kind.ends_with("(Clone)")) kind.resize(kind.size() - 7);
    if (!isFireworkKind(world, kind)) continue;
    found.push_back(f);
  }
  if (found.empty()) return show;
  Vec3 middle(0);
  for (FusedFirework* f : found) middle += f->transform().position();
  middle /= float(found.size());
  float groundY = middle.y;
  for (FusedFirework* f : found) groundY = std::min(groundY, f->transform().position().y);
  if (const auto g = groundUnder(world.system<PhysicsWorld>(), middle); g && g->point.y <= groundY)
    groundY = g->point.y;
  middle.y = groundY;

  std::vector<bool> reached(found.size(), false);
  auto indexOf = [&](const FusedFirework* f) {
    const auto it = std::find(found.begin(), found.end(), f);
    return it == found.end() ? -1 : int(it - found.begin());
  };
  for (FuseWire* w : world.findAll<FuseWire>()) {
    if (!w->joined() || w->lit()) continue;
    const int from = indexOf(w->from()), to = indexOf(w->to());
    if (from < 0 || to < 0 || from == to) continue;
    show.wires.push_back({from, to});
    reached[size_t(to)] = true;
  }
  int cue = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    const Transform& t = found[i]->transform();
    ShowFirework f;
    std::string kind = found[i]->object().name();
    f.kind = kind.substr(0, kind.size() - 7);
    f.position = t.position() - middle;
    f.direction = t.forward();
    if (!reached[i]) f.light = kCueGap * cue++;
    show.fireworks.push_back(f);
  }
  return show;
}

}  // namespace fw
