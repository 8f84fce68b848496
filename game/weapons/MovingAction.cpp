#include "game/weapons/MovingAction.h"

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(MovingAction);

void MovingAction::Activated() {
  if (!m_isMoving) trace("start");
  m_isMoving = true;
}

void MovingAction::onFirstFrame() {
  path.Init(transform());
  path.InitData(pathData);
}

void MovingAction::onFrame() {
  if (!m_isMoving) return;
  const PathSystem::PathEvent event = path.Move(pathData, speed * float(world().time().deltaTime()));
  transform().setPosition(pathData.position);
  if (event == PathSystem::PathEvent::ChangedDirection) trace("turn");
  if (event != PathSystem::PathEvent::Finished) return;
  trace("finish");
  m_isMoving = false;
  world().destroy(*this);
}

void MovingAction::trace(const char* action) const {
  EventTrace& t = world().trace();
  if (!t.enabled()) return;
  const Vec3 p = transform().position();
  t.emit("mover",
         {{"id", object().id()}, {"name", object().name()}, {"action", action}, {"position", {p.x, p.y, p.z}}});
}

}  // namespace fw
