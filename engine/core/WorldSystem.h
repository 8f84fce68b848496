/*
 * A service of the world (physics, audio, rendering, input, the networking
 * service...). Each layer gives its system to the world the first time it is
 * asked for (World::system<T>()), and the world calls it at its moments of
 * the frame:
 *
 *   input -> dispatch -> (first frames) -> fixedStep* -> (onFrame, routines)
 *   -> simulate -> (onLateFrame) -> draw -> gui -> endFrame
 */
#pragma once

namespace fw {

class World;

class WorldSystem {
 public:
  virtual ~WorldSystem() = default;

  // Lower runs first within a phase.
  virtual int order() const { return 0; }

  virtual void input(World&) {}
  virtual void dispatch(World&) {}
  virtual void fixedStep(World&, double /*dt*/) {}
  virtual void simulate(World&, double /*dt*/) {}
  virtual void draw(World&) {}
  virtual void gui(World&) {}
  virtual void endFrame(World&) {}
  // After a scene has replaced the previous one.
  virtual void sceneLoaded(World&) {}
};

}  // namespace fw
