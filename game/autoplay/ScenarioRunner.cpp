#include "game/autoplay/ScenarioRunner.h"

#include <algorithm>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "game/autoplay/LocalPlayer.h"
#include "game/net/SpawnPlayers.h"
#include "game/player/Controller.h"
#include "service/engine/NetworkingService.h"

namespace fw {

namespace {

constexpr double kEpsilon = 1e-9;

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Whether a connection or a join is under way, after which a game scene
// would load.
bool serviceBusy(World& world) {
  NetworkingService* net = world.findSystem<NetworkingService>();
  if (!net || net->offlineMode() || net->inRoom()) return false;
  return net->isConnecting() || net->isConnected();
}

}  // namespace

ScenarioRunner::ScenarioRunner(World& world) : world_(world), fingers_(world) {}

void ScenarioRunner::start(Scenario scenario) {
  // The input system must run after this one from the first step on: made
  // later, in the middle of a frame, it would read a step's first touch only
  // after the interface had looked, and the interface would miss its start.
  world_.system<InputSystem>();
  scenario_ = std::move(scenario);
  next_ = 0;
  failures_ = 0;
  // Started after a scene loaded (tests): that scene counts from the next frame.
  if (scenesLoaded_ == 0 && !world_.sceneName().empty()) {
    scenesLoaded_ = 1;
    sceneFresh_ = true;
  }
}

double ScenarioRunner::clock() const { return origin_ ? world_.time().time() - *origin_ : 0; }

void ScenarioRunner::sceneLoaded(World&) {
  ++scenesLoaded_;
  sceneFresh_ = true;
  // What was held belonged to the old scene's controls.
  fingers_.liftAll();
  holds_.clear();
  joystick_.reset();
  look_.reset();
  drags_.clear();
}

bool ScenarioRunner::gameSceneReached() {
  if (localController(world_)) return true;
  if (scenesLoaded_ != 1) return false;
  if (world_.findFirst<SpawnPlayers>() || world_.findFirst<Controller>()) return false;
  return !serviceBusy(world_);
}

void ScenarioRunner::input(World& world) {
  fingers_.beginFrame();
  const double now = world.time().time();
  if (sceneFresh_) {
    sceneFresh_ = false;
    sceneStart_ = now;
  }
  if (!scenario_ || scenesLoaded_ == 0) return;
  if (!origin_) {
    if (!gameSceneReached()) return;
    origin_ = sceneStart_;
    if (world.trace().enabled())
      world.trace().emit("script_clock", {{"scene", world.sceneName()}, {"origin", *origin_}});
  }
  const double elapsed = now - *origin_;
  advance(elapsed);
  const auto& steps = scenario_->steps();
  while (next_ < steps.size() && steps[next_].at <= elapsed + kEpsilon) run(next_++, elapsed);
}

void ScenarioRunner::run(size_t index, double now) {
  const ScenarioStep& step = scenario_->steps()[index];
  std::string error;
  const bool ok = carryOut(step, now, error);
  if (!ok) {
    ++failures_;
    world_.log().error("scenario step " + std::to_string(index) + " (" + stepKindName(step.kind) + "): " + error);
  }
  if (world_.trace().enabled())
    world_.trace().emit("step", {{"index", index}, {"do", stepKindName(step.kind)}, {"ok", ok}});
}

bool ScenarioRunner::carryOut(const ScenarioStep& step, double now, std::string& error) {
  const uint64_t frame = world_.time().frameCount();
  switch (step.kind) {
    case StepKind::Press: return fingers_.pressButton(step.name, error);
    case StepKind::Release: return fingers_.releaseButton(step.name, error);
    case StepKind::Tap: return fingers_.tapButton(step.name, error);
    case StepKind::Hold:
      if (!fingers_.pressButton(step.name, error)) return false;
      holds_.push_back({step.name, now + step.duration, frame});
      return true;
    case StepKind::Joystick:
      if (!fingers_.setJoystick(step.amount, error)) return false;
      joystick_ = Joystick{now + step.duration, joystick_ ? joystick_->frame : frame};
      return true;
    case StepKind::Look:
      // A look that is still going on hands its finger to this one.
      if (!fingers_.lookActive()) fingers_.startLook();
      look_ = Glide{SyntheticFingers::kLookFinger, Vec2(0), step.amount, Vec2(0), now, step.duration, frame};
      return true;
    case StepKind::Drag:
      drags_.push_back(
          {fingers_.fingerDown(step.from), step.from, step.to - step.from, Vec2(0), now, step.duration, frame});
      return true;
    case StepKind::Click: return fingers_.clickWidget(step.name, error);
    case StepKind::Type: return fingers_.type(step.text, error);
    case StepKind::Key: fingers_.pressKey(step.name); return true;
    case StepKind::Teleport:
    case StepKind::Face: {
      Controller* me = localController(world_);
      if (!me) {
        error = "there is no local player";
        return false;
      }
      const SceneObject* target = world_.findByName(step.name);
      if (!target) {
        error = "no active object " + quoted(step.name);
        return false;
      }
      if (step.kind == StepKind::Teleport)
        teleportNextTo(*me, *target, step.offset);
      else
        faceToward(*me, target->transform().position());
      return true;
    }
    case StepKind::Screenshot: world_.system<RenderSystem>().requestScreenshot(step.name); return true;
    case StepKind::Quit: world_.requestQuit(); return true;
  }
  return true;
}

float ScenarioRunner::progress(const Glide& g, double now) {
  if (g.over <= 0) return 1;
  return float(std::clamp((now - g.start) / g.over, 0.0, 1.0));
}

void ScenarioRunner::advance(double now) {
  const uint64_t frame = world_.time().frameCount();
  std::string error;
  std::erase_if(holds_, [&](const Hold& h) {
    if (frame <= h.frame || now + kEpsilon < h.until) return false;
    fingers_.releaseButton(h.button, error);
    return true;
  });

  if (joystick_ && frame > joystick_->frame + 1 && now + kEpsilon >= joystick_->until) {
    fingers_.endJoystick();
    joystick_.reset();
  }

  // A glide moves in the frames after its finger went down, and lifts in the
  // frame after its last move, so its last movement is read before the lift.
  if (look_ && frame > look_->frame) {
    const Vec2 due = look_->total * progress(*look_, now);
    if (due != look_->done) {
      fingers_.moveLook(due - look_->done);
      look_->done = due;
    } else if (progress(*look_, now) >= 1) {
      fingers_.endLook();
      look_.reset();
    }
  }
  std::erase_if(drags_, [&](Glide& d) {
    if (frame <= d.frame) return false;
    const Vec2 due = d.total * progress(d, now);
    if (due != d.done) {
      fingers_.fingerMove(d.finger, d.from + due);
      d.done = due;
      return false;
    }
    if (progress(d, now) < 1) return false;
    fingers_.fingerUp(d.finger);
    return true;
  });
}

}  // namespace fw
