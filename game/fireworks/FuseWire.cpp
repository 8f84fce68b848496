#include "game/fireworks/FuseWire.h"

#include <algorithm>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "game/fireworks/FusedFirework.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void FuseWire::describe(TypeBuilder<FuseWire>& t) {
  t.field("speed", &FuseWire::speed)
      .field("burntSeconds", &FuseWire::burntSeconds)
      .field("sparks", &FuseWire::sparks)
      .field("unburnt", &FuseWire::unburnt)
      .field("burnt", &FuseWire::burnt)
      .field("view", &FuseWire::view)
      .remoteCall("SambungSumbu", &FuseWire::SambungSumbu)
      .remoteCall("PhotosMenyala", &FuseWire::PhotosMenyala)
      .remoteCall("SumbuSampai", &FuseWire::SumbuSampai);
}
FW_REGISTER_TYPE(FuseWire);

namespace {
FusedFirework* fireworkWithView(World& world, int viewId) {
  if (viewId <= 0) return nullptr;
  NetworkingView* v = NetworkingService::of(world).view(std::uint32_t(viewId));
  return v ? v->getComponent<FusedFirework>() : nullptr;
}
}  // namespace

void FuseWire::onFirstFrame() {
  view = getComponent<NetworkingView>();
  draw();
}

void FuseWire::onPlayerEntered(const service::PlayerPtr&) {
  // Calls are not kept for players who join later: tell them the ends again.
  if (view && view->isMine() && joined()) view->rpc("SambungSumbu", fromView_, toView_);
}

void FuseWire::SambungSumbu(int fromView, int toView) {
  if (joined()) return;
  fromView_ = fromView;
  toView_ = toView;
  from_ = fireworkWithView(world(), fromView);
  to_ = fireworkWithView(world(), toView);
  if (from_) start_ = from_->transform().position();
  if (to_) end_ = to_->transform().position();
  draw();
}

void FuseWire::PhotosMenyala() {
  // A wire burns once, even if the owner's call crosses another.
  if (lit() || !joined()) return;
  followEnds();
  litAt_ = world().time().time();
  burnSeconds_ = speed > 0 ? double(glm::length(end_ - start_)) / speed : 0.0;
  if (sparks) spark_ = &world().instantiate(sparks, start_, identityRotation());
  EventTrace& trace = world().trace();
  if (trace.enabled())
    trace.emit("fuse_wire_lit",
               {{"id", object().id()}, {"from", fromView_}, {"to", toView_}, {"seconds", burnSeconds_}});
}

void FuseWire::SumbuSampai() {
  if (!lit() || arrived_) return;
  arrived_ = true;
  if (spark_) world().destroy(*spark_);
  draw();
  if (to_) to_->catchFire(view->isMine());
  if (view->isMine()) startRoutine(removeWhenCold(), "removeWhenCold");
}

float FuseWire::progress() const {
  if (arrived_) return 1;
  if (!lit()) return 0;
  if (burnSeconds_ <= 0) return 1;
  return float(std::clamp((world().time().time() - litAt_) / burnSeconds_, 0.0, 1.0));
}

void FuseWire::onFrame() {
  followEnds();
  if (view && view->isMine() && joined()) {
    if (!lit() && from_ && from_->alreadymenyala) view->rpc("PhotosMenyala");
    // The owner's clock decides the arrival; the others' sparks wait at the
    // end for its word.
    if (lit() && !arrived_ && progress() >= 1) view->rpc("SumbuSampai");
  }
  if (spark_) spark_->transform().setPosition(glm::mix(start_, end_, progress()));
  draw();
}

void FuseWire::followEnds() {
  // A lit wire no longer follows its ends: it burns where it lay.
  if (lit()) return;
  if (from_) start_ = from_->transform().position();
  if (to_) end_ = to_->transform().position();
  transform().setPosition(start_);
}

void FuseWire::draw() {
  const Vec3 at = glm::mix(start_, end_, progress());
  const bool shown = joined();
  if (unburnt) {
    unburnt->setEnabled(shown && !arrived_);
    unburnt->positions = {at, end_};
  }
  if (burnt) {
    burnt->setEnabled(shown && lit());
    burnt->positions = {start_, at};
  }
}

Routine FuseWire::removeWhenCold() {
  co_await waitSeconds(burntSeconds);
  NetworkingService::of(world()).destroy(object());
}

}  // namespace fw
