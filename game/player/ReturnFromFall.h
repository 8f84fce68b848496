/*
 * Brings an object that fell out of the world back: put back where it was on
 * its first frame (unrotated stays unrotated), a rigid body on it losing its
 * speed. It has fallen out once it goes down with nothing solid under it
 * (off the edge of the ground, or through it), so the player is back before
 * the view sinks below the world; `minY` catches anything that still gets
 * that low. A networked object acts on the copy owned here only; an object
 * held in a hand comes back with whoever holds it.
 *
 *   {"type": "ReturnFromFall", "minY": -30}
 *
 * Each return writes a "returned_from_fall" trace line.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;

class ReturnFromFall : public Component {
 public:
  float minY = -30;

  static void describe(TypeBuilder<ReturnFromFall>& t) { t.field("minY", &ReturnFromFall::minY); }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool nothingBelow() const;
  void comeBack();
  // The object's networking view, looked up again only when its components change.
  const NetworkingView* view();

  Vec3 home_{0};
  Quat homeRotation_{1, 0, 0, 0};
  float lastY_ = 0;
  Ref<NetworkingView> view_;
  size_t componentsSeen_ = 0;
};

}  // namespace fw
