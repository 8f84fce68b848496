// A world with a 1280 × 720 screen and helpers that build user interfaces
// in code and touch them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace fw::test {

// Records the pointer events its object receives, as "down 0 (x,y)" lines.
class PointerLog : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler,
                   public DragHandler {
 public:
  // Runs parallel to `received`: entry i of both describes the same event. The text holds only the
  // kind and the pointer id, as in "down 4"; positions are found in the stored event.
  std::vector<std::string> events;
  std::vector<PointerEvent> received;

  void onPointerDown(const PointerEvent& e) override { note("down", e); }
  void onPointerUp(const PointerEvent& e) override { note("up", e); }
  void onPointerClick(const PointerEvent& e) override { note("click", e); }
  void onDrag(const PointerEvent& e) override { note("drag", e); }

 private:
  void note(const char* what, const PointerEvent& e) {
    events.push_back(std::string(what) + " " + std::to_string(e.pointerId));
    // Stores a copy, so tests can inspect the event after the handler has returned.
    received.push_back(e);
  }
};

class UiFixture : public ::testing::Test {
 protected:
  // Members are initialised in this order and destroyed in reverse, so the world must stay
  // declared first: the scope and the system reference are both made from it.
  World world;
  World::Scope scope{world};
  UiSystem& ui = world.system<UiSystem>();

  UiFixture() { ui.setScreenSize({1280, 720}); }

  SceneObject& canvas(const std::string& name, int sortingOrder = 0) {
    SceneObject& o = world.createObject(name);
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
  }

  // A rectangle centred on `centre` (canvas units from the parent's centre).
  SceneObject& rect(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    SceneObject& o = world.createObject(name, &parent);
    auto& rt = RectTransform::of(o);
    // The size delta equals the size only while the anchors coincide, as they do on a new
    // rectangle. A test that spreads the anchors must set the delta again.
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(centre);
    return o;
  }

  Image& image(SceneObject& parent, const std::string& name, Vec2 centre, Vec2 size) {
    return rect(parent, name, centre, size).addComponent<Image>();
  }

  PointerLog& logOn(SceneObject& o) { return o.addComponent<PointerLog>(); }

  void frame() { world.step(1.0 / 60); }
  // Queues the touch and delivers it at once, without stepping the world. Layout is therefore not
  // advanced here, and tests call frame() after building elements and before touching them.
  void touch(int finger, Vec2 at, PointerPhase phase) {
    ui.feedTouch(finger, at, phase);
    ui.deliverInput();
  }
  // Down and up at one spot with no frame between; on a single logged target this gives down, up
  // and click.
  void tap(Vec2 at, int finger = 0) {
    touch(finger, at, PointerPhase::Down);
    touch(finger, at, PointerPhase::Up);
  }
};

}  // namespace fw::test
