/*
 * An action that carries its scene object along a path at a constant speed
 * once it is activated. The path's points are relative to where the object
 * stands on its first frame; the object's rotation is left alone. It moves
 * for as long as it lives (BackForth, Loop), or to the end of the path
 * (Once), after which this component removes itself and the object stays
 * where it ended. Nothing stops it otherwise.
 *
 *   {"type": "MovingAction", "speed": 1.5,
 *    "path": {"pathType": "BackForth", "localNodes": [[0, 0, 0], [3, 0, 0]]}}
 *
 * Starting, turning at an end and finishing write `mover` lines to the
 * event trace.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/weapons/GameAction.h"
#include "game/weapons/PathSystem.h"

namespace fw {

class MovingAction : public GameAction {
 public:
  PathSystem path;
  float speed = 2;  // units per second

  static void describe(TypeBuilder<MovingAction>& t) {
    t.field("path", &MovingAction::path).field("speed", &MovingAction::speed);
  }

  bool isMoving() const { return m_isMoving; }
  const PathSystem::PathData& data() const { return pathData; }

  void Activated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void trace(const char* action) const;

  bool m_isMoving = false;
  PathSystem::PathData pathData;
};

}  // namespace fw
