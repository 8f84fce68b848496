/*
 * Pointer events of the user interface, one finger at a time, and the
 * handler interfaces that components implement to receive them:
 *
 *   class FireButton : public Component, public PointerDownHandler, public PointerUpHandler {
 *     void onPointerDown(const PointerEvent& e) override { held_ = true; finger_ = e.pointerId; }
 *     void onPointerUp(const PointerEvent&) override { held_ = false; }
 *   };
 *
 * A press goes to the topmost raycast target under the finger and from there
 * up the hierarchy to the first object with a handler; that object keeps the
 * finger's up, drags and click until the finger lifts, wherever it moves.
 * Every enabled handler component on that object receives the event.
 */
#pragma once

#include "engine/core/Math.h"

namespace fw {

class SceneObject;

struct PointerEvent {
  int pointerId = 0;      // the finger id (the mouse is finger 0)
  Vec2 position{0};       // screen pixels, (0, 0) bottom-left
  Vec2 delta{0};          // movement since the finger's previous event
  Vec2 pressPosition{0};  // where the finger went down
  bool dragging = false;  // the finger moved past the drag threshold
  // The object the raycast found under the finger now (null: nothing).
  SceneObject* hit = nullptr;
  // The object that received the pointer down (null before that).
  SceneObject* pressed = nullptr;
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void onPointerDown(const PointerEvent& e) = 0;
};

class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void onPointerUp(const PointerEvent& e) = 0;
};

// Down and up on the same object, with no drag taken over by another one.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void onPointerClick(const PointerEvent& e) = 0;
};

class BeginDragHandler {
 public:
  virtual ~BeginDragHandler() = default;
  virtual void onBeginDrag(const PointerEvent& e) = 0;
};

// Each movement of the finger that pressed the object, once it drags.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
};

class EndDragHandler {
 public:
  virtual ~EndDragHandler() = default;
  virtual void onEndDrag(const PointerEvent& e) = 0;
};

}  // namespace fw
