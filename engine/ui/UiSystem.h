/*
 * The world's user interface: canvases, their layout, pointer events,
 * text-field focus, tint cross-fades, the draw lists and the immediate-mode
 * GUI passes. Made on first use (a canvas or graphic asks for it); code
 * reaches it as world.system<UiSystem>().
 *
 * Each frame: in the input phase the layout is brought up to date and the
 * queued touches, keys and typed text are delivered (pointer down, drag,
 * up, click to handler components; text to the focused field); in the draw
 * phase fades advance and the canvases fill the canvas draw list; in the GUI
 * phase onGui runs once per queued GUI event, then for layout and repaint.
 *
 * Tests and the platform input layer drive it through the feed calls:
 *
 *   auto& ui = world.system<UiSystem>();
 *   ui.setScreenSize({1280, 720});
 *   ui.feedTouch(0, {100, 80}, PointerPhase::Down);
 *   world.step(1.0 / 60);                  // delivered in the input phase
 *   ui.feedTouch(0, {100, 80}, PointerPhase::Up);
 *   ui.deliverInput();                     // or at once, outside a frame
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/UiInput.h"

namespace fw {

class Canvas;
class Graphic;
class GuiContext;
class InputField;
class SceneObject;
class Selectable;
class TouchKeyboard;
class World;

class UiSystem : public WorldSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // After the platform input layer, which reads the devices first.
  int order() const override { return 50; }

  // --- The screen (pixels); the renderer sets the window's size ---
  Vec2 screenSize() const { return screen_; }
  void setScreenSize(Vec2 size);

  // --- Input, queued until the input phase (or deliverInput) ---
  void feedTouch(int fingerId, Vec2 position, PointerPhase phase);
  // Typed text (UTF-8), for the focused text field and the GUI.
  void feedText(std::string text);
  void feedKey(UiKey key);
  void deliverInput();
  // How far (pixels) a finger moves before its press becomes a drag.
  float dragThreshold() const { return dragThreshold_; }
  void setDragThreshold(float pixels) { dragThreshold_ = pixels; }
  bool isPointerDown(int fingerId) const { return pointers_.count(fingerId) != 0; }
  // The object that took the finger's press (null when none or not down).
  SceneObject* pressedObject(int fingerId) const;

  // --- Queries ---
  void updateLayout();
  // Whether an enabled modal canvas is up (Canvas::modal): touches belong to it.
  bool modalShown() const;
  // The topmost graphic that takes a touch at the point, or null.
  Graphic* raycast(Vec2 screen);
  // Every graphic that would take it, topmost first.
  std::vector<Graphic*> raycastAll(Vec2 screen);

  // --- Text-field focus ---
  InputField* focusedField() const { return focused_.get(); }
  // Ends editing in the previous field; null clears.
  void setFocusedField(InputField* field);

  // --- Drawing ---
  const DrawList& canvasDrawList() const { return canvasList_; }
  const DrawList& guiDrawList() const { return guiList_; }
  void rebuildCanvasDrawList();

  GuiContext& gui() { return *gui_; }
  TouchKeyboard& keyboard() { return *keyboard_; }

  // --- For the layer's own components ---
  uint64_t canvasEnabled(Canvas& canvas);
  void canvasDisabled(Canvas& canvas);
  void trackFade(Graphic& graphic);
  void trackSelectable(Selectable& selectable);

  // Platform layers (desktop input, renderer) hook in here from files that
  // are built only when those layers exist.
  using Hook = std::function<void(World&, UiSystem&)>;
  static void addInputSource(Hook hook);
  static void addPresenter(Hook hook);

  void input(World& world) override;
  void draw(World& world) override;
  void gui(World& world) override;
  void sceneLoaded(World& world) override;

 private:
  struct Pointer {
    Vec2 position{0};
    Vec2 pressPosition{0};
    Ref<SceneObject> press, up, click, drag;
    bool dragging = false;
    bool eligibleForClick = false;
  };
  // A graphic in draw order, with what a raycast needs worked out once per
  // rebuild: whether it takes touches at all and where it is on the screen.
  struct Target {
    Ref<Graphic> graphic;
    Canvas* canvas = nullptr;
    bool takesTouches = false;
    bool axisAligned = true;
    Rect screenRect;  // when axis-aligned
    Rect localRect;   // otherwise, tested through the element's plane
  };
  // Touches, typed text and keys, in the order they came.
  struct QueuedInput {
    enum Kind { Touch, Text, Key } kind;
    int finger = 0;
    Vec2 position{0};
    PointerPhase phase = PointerPhase::Down;
    std::string text;
    UiKey key = UiKey::Return;
  };

  void rebuildTargets();
  void collectTargets(SceneObject& o, Canvas& canvas, bool blocks);
  Graphic* topmostTarget(Vec2 screen) const;
  void deliverTouch(const QueuedInput& t);
  void deliverText(const std::string& s);
  void deliverKey(UiKey k);
  void sortCanvases();
  void pointerDown(int finger, Vec2 position);
  void pointerMove(int finger, Vec2 position);
  void pointerUp(int finger, Vec2 position, bool cancelled);
  void advanceFades();
  void refreshSelectables();

  World& world_;
  Vec2 screen_{1280, 720};
  float dragThreshold_ = 5;
  std::vector<QueuedInput> queued_;
  std::map<int, Pointer> pointers_;
  std::vector<Ref<Canvas>> canvases_;
  bool canvasesSorted_ = false;
  uint64_t nextCanvasSerial_ = 1;
  std::vector<Target> targets_;
  std::vector<Ref<Graphic>> fading_;
  std::vector<Ref<Selectable>> selectables_;
  Ref<InputField> focused_;
  DrawList canvasList_;
  DrawList guiList_;
  std::unique_ptr<GuiContext> gui_;
  std::unique_ptr<TouchKeyboard> keyboard_;
  friend class GuiContext;
};

}  // namespace fw
