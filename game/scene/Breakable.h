/*
 * A prop that breaks apart when a burst goes off close to it: once its
 * rigid body is sped up by more than `breakSpeed` within one frame (an
 * explosion's push; a hard knock from a car does it too, a hard landing does
 * not, since that slows it down), the prop hides its meshes, colliders and
 * body and leaves split × split × split pieces of its box collider in its
 * place, each with the prop's look and a share of its mass, flying apart
 * from the middle. After `pieceSeconds` the pieces have shrunk away (over
 * the last `fadeSeconds`) and are removed with the prop. It breaks once.
 *
 *   {"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}, {"type": "RigidBody", "mass": 1.5},
 *   {"type": "Breakable", "breakSpeed": 1, "split": 2, "pieceSeconds": 5}
 *
 * Breaking is local, like the pushes: every peer breaks its own copy. The
 * trace gets a "broken" line (id, name, pieces).
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class RigidBody;

class Breakable : public Component {
 public:
  float breakSpeed = 1;    // m/s gained within a frame that breaks it
  int split = 2;           // pieces along each edge of the box
  float scatter = 1.5f;    // m/s the pieces fly apart with, on top of the prop's speed
  float pieceSeconds = 5;  // from the break to the pieces' removal
  float fadeSeconds = 1;   // the last part of that, in which they shrink away

  static void describe(TypeBuilder<Breakable>& t) {
    t.field("breakSpeed", &Breakable::breakSpeed)
        .field("split", &Breakable::split)
        .field("scatter", &Breakable::scatter)
        .field("pieceSeconds", &Breakable::pieceSeconds)
        .field("fadeSeconds", &Breakable::fadeSeconds);
  }

  void onFirstFrame() override;
  void onFrame() override;
  void onDestroy() override;

  // Breaks it now (once; later calls do nothing).
  void Break();
  bool broken() const { return broken_; }
  // The pieces still there (empty before the break and once they are gone).
  const std::vector<Ref<SceneObject>>& pieces() const { return pieces_; }

 private:
  void fade(double sinceBreak);

  Ref<RigidBody> body_;
  Vec3 lastVelocity_{0};
  bool broken_ = false;
  double brokenAt_ = 0;
  std::vector<Ref<SceneObject>> pieces_;
};

}  // namespace fw
