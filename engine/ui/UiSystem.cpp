#include "engine/ui/UiSystem.h"

#include "engine/core/LaunchOptions.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TouchKeyboard.h"
#include "engine/ui/UiKinds.h"

namespace fw {

// The bool exists only so that the declaration runs during static initialization.
[[maybe_unused]] static const bool declaredScreenSize = LaunchOptions::declare(
    {"screen-size", "WxH", "screen size the interface lays out for in headless runs", LaunchOptions::pixelSize()});

namespace {

// A function-local static is built on first use, so other files can add hooks from their own
// static initializers whatever order those run in.
std::vector<UiSystem::Hook>& inputSources() {
  static std::vector<UiSystem::Hook> hooks;
  return hooks;
}

std::vector<UiSystem::Hook>& presenters() {
  static std::vector<UiSystem::Hook> hooks;
  return hooks;
}

// The first object from `from` upward with an enabled component of type H.
template <class H>
SceneObject* handlerObject(SceneObject* from) {
  // Returns the object rather than the component, because send later calls every matching
  // component on it.
  for (SceneObject* o = from; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      if (c->isActiveAndEnabled() && !c->destroyed() && dynamic_cast<H*>(c.get())) return o;
    }
  }
  return nullptr;
}

// Calls fn on every enabled component of type H on the object.
template <class H, class Fn>
void send(World& world, SceneObject* object, const char* hook, Fn&& fn) {
  if (!object || !object->alive()) return;
  const auto components = object->components();  // handlers may add more
  for (const auto& c : components) {
    // Checked again on each round, since an earlier handler in this loop may have disabled or
    // destroyed this component.
    if (!c->isActiveAndEnabled() || c->destroyed()) continue;
    if (auto* h = dynamic_cast<H*>(c.get())) world.guarded(*c, hook, [&] { fn(*h); });
  }
}

// An object counts as its own ancestor, and a null `o` gives false.
bool isSelfOrAncestor(const SceneObject& maybeAncestor, const SceneObject* o) {
  for (; o; o = o->parent()) {
    if (o == &maybeAncestor) return true;
  }
  return false;
}

// Lays out each parent before its children. An inactive child is skipped with its whole subtree,
// while a child without a RectTransform is still walked through to reach those below it.
void layoutChildren(SceneObject& o) {
  for (Transform* child : o.transform().children()) {
    SceneObject& c = child->object();
    if (!c.activeInHierarchy()) continue;
    // The kRect bit is only set for classes that passed a dynamic_cast to RectTransform, so a
    // static_cast is enough.
    if (auto* rt = static_cast<RectTransform*>(firstWithKind(c, uikind::kRect))) rt->applyLayout();
    layoutChildren(c);
  }
}

}  // namespace

UiSystem::UiSystem(World& world)
    : world_(world), gui_(std::make_unique<GuiContext>(*this)), keyboard_(std::make_unique<TouchKeyboard>()) {
  if (auto it = world.options().launch.find("screen-size"); it != world.options().launch.end()) {
    int w = 0, h = 0;
    // Text that does not parse leaves the default size in place.
    if (parsePixelSize(it->second, w, h)) screen_ = Vec2(float(w), float(h));
  }
}

// Defined here because the header only forward-declares GuiContext and TouchKeyboard, and
// unique_ptr needs the full types to delete them.
UiSystem::~UiSystem() = default;

void UiSystem::addInputSource(Hook hook) { inputSources().push_back(std::move(hook)); }
void UiSystem::addPresenter(Hook hook) { presenters().push_back(std::move(hook)); }

void UiSystem::setScreenSize(Vec2 size) {
  // A size with a zero or negative side is dropped and the last usable one stays.
  if (size.x <= 0 || size.y <= 0 || size == screen_) return;
  screen_ = size;
}

// ---------------------------------------------------------------- canvases

uint64_t UiSystem::canvasEnabled(Canvas& canvas) {
  // A canvas is listed once however often it is enabled, but each call hands out a higher serial
  // for sortCanvases to break ties with.
  if (std::find(canvases_.begin(), canvases_.end(), Ref<Canvas>(canvas)) == canvases_.end()) {
    canvases_.emplace_back(canvas);
  }
  canvasesSorted_ = false;
  return nextCanvasSerial_++;
}

bool UiSystem::modalShown() const {
  for (const Ref<Canvas>& c : canvases_) {
    if (c && c->modal && c->enabled() && c->object().activeInHierarchy()) return true;
  }
  return false;
}

void UiSystem::canvasDisabled(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UiSystem::sortCanvases() {
  // Dead references go before the sort, because the comparison dereferences both sides without a
  // check.
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  if (canvasesSorted_) return;
  std::stable_sort(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
    // Lower orders come first and so end up underneath. With orders 0, 1, 0 and serials 1, 2, 3
    // the result is serial 1, 3, 2.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSerial() < b->enableSerial();
  });
  canvasesSorted_ = true;
}

void UiSystem::updateLayout() {
  for (const auto& c : canvases_) {
    Canvas* canvas = c.get();
    // Nested canvases are passed over here because layoutChildren reaches them while walking down
    // from their root.
    if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRoot()) continue;
    canvas->fitToScreen(screen_);
    layoutChildren(canvas->object());
  }
}

void UiSystem::rebuildTargets() {
  // Sorting orders may change at any time; sort on every rebuild.
  canvasesSorted_ = false;
  sortCanvases();
  // Layout has to come before collecting, which reads each element's rectangle and world matrix.
  updateLayout();
  targets_.clear();
  for (const auto& ref : canvases_) {
    Canvas* canvas = ref.get();
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    // The walk starts at the canvas itself, so what the groups above it say has to be asked for
    // once here.
    const SceneObject* above = canvas->object().parent();
    collectTargets(canvas->object(), *canvas, !above || CanvasGroup::effectiveBlocksRaycasts(*above));
  }
}

// Draw order: the canvas's objects depth first, stopping at canvases below
// it, which come in their own place. `blocks` carries the canvas groups
// above `o` down the tree.
void UiSystem::collectTargets(SceneObject& o, Canvas& canvas, bool blocks) {
  // Several groups on one object combine: a single one that does not block turns `own` off, and a
  // single one that ignores its parents is enough to cut the object loose from them.
  bool own = true, ignoresParents = false, nestedCanvas = false;
  Graphic* graphics[8];
  size_t graphicCount = 0;
  for (const auto& c : o.components()) {
    const uint8_t k = uiKinds(*c);
    if (!k || !c->enabled() || c->destroyed()) continue;
    if (k & uikind::kCanvasGroup) {
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      own = own && g->blocksRaycasts;
      ignoresParents = ignoresParents || g->ignoreParentGroups;
    }
    if ((k & uikind::kCanvas) && c.get() != &canvas) nestedCanvas = true;
    if ((k & uikind::kGraphic) && graphicCount < std::size(graphics))
      graphics[graphicCount++] = static_cast<Graphic*>(c.get());
  }
  // A canvas below this one comes in its own place in the order.
  if (nestedCanvas && &o != &canvas.object()) return;
  // If the parents pass down false and this object's group blocks, the result is still false,
  // unless the group ignores its parents, when it is true.
  blocks = ignoresParents ? own : blocks && own;

  for (size_t i = 0; i < graphicCount; ++i) {
    Graphic* g = graphics[i];
    // Graphics that take no touches are listed too, since drawing uses the same list.
    Target t{Ref<Graphic>(g), &canvas};
    const RectTransform* rt = g->rectTransform();
    t.takesTouches = blocks && g->raycastTarget() && canvas.isOverlay() && rt;
    if (t.takesTouches) {
      // Columns 0 and 1 of the matrix are the images of the local x and y axes. A quarter turn
      // puts the x axis into m[0][1], and a mirrored element has a negative m[0][0]; both fail the
      // test and go through hitTest instead.
      const Mat4& m = o.transform().localToWorld();
      // No rotation or shear, and facing the screen: a plain screen rectangle.
      t.axisAligned = std::abs(m[0][1]) < 1e-6f && std::abs(m[0][2]) < 1e-6f && std::abs(m[1][0]) < 1e-6f &&
                      std::abs(m[1][2]) < 1e-6f && m[0][0] > 0 && m[1][1] > 0;
      t.localRect = rt->rect();
      if (t.axisAligned) {
        // Two corners suffice without rotation. A local rectangle from (-50, -10) to (50, 10),
        // scaled by 2 and moved to (200, 100), covers (100, 80) to (300, 120) on the screen.
        const Vec2 lo(m * Vec4(t.localRect.min(), 0, 1)), hi(m * Vec4(t.localRect.max(), 0, 1));
        t.screenRect = Rect::fromMinMax(lo, hi);
      }
    }
    targets_.push_back(std::move(t));
  }
  // Children follow their parent's graphics, so they draw over them and are hit first.
  for (Transform* child : o.transform().children()) {
    SceneObject& c = child->object();
    if (c.activeInHierarchy()) collectTargets(c, canvas, blocks);
  }
}

Graphic* UiSystem::raycast(Vec2 screen) {
  // Sorting orders and the hierarchy may have changed since the last look.
  rebuildTargets();
  return topmostTarget(screen);
}

// Uses the targets as they stand; deliverTouch has already rebuilt them for the down and up paths
// that come here.
Graphic* UiSystem::topmostTarget(Vec2 screen) const {
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (!it->takesTouches) continue;
    Graphic* g = it->graphic.get();
    // The list is a snapshot, so a graphic may have died or been switched off by a handler since
    // it was built.
    if (!g || !g->isActiveAndEnabled()) continue;
    if (it->axisAligned ? it->screenRect.contains(screen) : g->hitTest(screen)) return g;
  }
  return nullptr;
}

std::vector<Graphic*> UiSystem::raycastAll(Vec2 screen) {
  rebuildTargets();
  std::vector<Graphic*> out;
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
    if (!it->takesTouches) continue;
    Graphic* g = it->graphic.get();
    if (!g || !g->isActiveAndEnabled()) continue;
    if (it->axisAligned ? it->screenRect.contains(screen) : g->hitTest(screen)) out.push_back(g);
  }
  return out;
}

// ---------------------------------------------------------------- input

void UiSystem::feedTouch(int fingerId, Vec2 position, PointerPhase phase) {
  queued_.push_back({QueuedInput::Touch, fingerId, position, phase, {}, {}});
}

void UiSystem::feedText(std::string text) {
  queued_.push_back({QueuedInput::Text, 0, Vec2(0), PointerPhase::Down, std::move(text), {}});
}

void UiSystem::feedKey(UiKey key) { queued_.push_back({QueuedInput::Key, 0, Vec2(0), PointerPhase::Down, {}, key}); }

SceneObject* UiSystem::pressedObject(int fingerId) const {
  auto it = pointers_.find(fingerId);
  return it == pointers_.end() ? nullptr : it->second.press.get();
}

void UiSystem::setFocusedField(InputField* field) {
  InputField* previous = focused_.get();
  // The new focus is stored before the previous field is deactivated, so code reached from there
  // already sees it. Setting the same field again deactivates nothing.
  focused_ = field;
  if (previous && previous != field) previous->deactivate();
}

void UiSystem::deliverInput() {
  World::Scope scope(world_);
  std::vector<QueuedInput> queued;
  // Swapping the queue out lets handlers feed more input while this loop runs; it waits for the
  // next delivery.
  queued.swap(queued_);
  for (const auto& q : queued) {
    switch (q.kind) {
      case QueuedInput::Touch: deliverTouch(q); break;
      case QueuedInput::Text: deliverText(q.text); break;
      case QueuedInput::Key: deliverKey(q.key); break;
    }
  }
}

void UiSystem::deliverTouch(const QueuedInput& t) {
  // Touch positions count up from the bottom and GUI positions down from the top: on a screen 720
  // high, y 100 becomes 620.
  const Vec2 guiPos(t.position.x, screen_.y - t.position.y);
  // A handler may have opened or closed something since the last touch.
  if (t.phase != PointerPhase::Move) rebuildTargets();
  switch (t.phase) {
    case PointerPhase::Down:
      pointerDown(t.finger, t.position);
      // Only finger 0 acts as the GUI's mouse.
      if (t.finger == 0) gui_->queue({GuiEventType::MouseDown, guiPos});
      break;
    case PointerPhase::Move:
      pointerMove(t.finger, t.position);
      if (t.finger == 0) gui_->queue({GuiEventType::MouseDrag, guiPos});
      break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      pointerUp(t.finger, t.position, t.phase == PointerPhase::Cancel);
      if (t.finger == 0) gui_->queue({GuiEventType::MouseUp, guiPos});
      break;
  }
}

void UiSystem::deliverText(const std::string& s) {
  keyboard_->typed(s);
  if (InputField* f = focused_.get()) f->typeText(s);
  // The GUI takes typed text a character at a time.
  for (size_t i = 0; i < s.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character. For C3 A9, the second byte masks to
    // 0x80, so n becomes 2 and both bytes go out as one event.
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    gui_->queue({GuiEventType::KeyDown, Vec2(0), std::nullopt, s.substr(i, n)});
    i += n;
  }
}

void UiSystem::deliverKey(UiKey k) {
  if (k == UiKey::Backspace) keyboard_->erased();
  if (InputField* f = focused_.get()) f->pressKey(k);
  gui_->queue({GuiEventType::KeyDown, Vec2(0), k, {}});
}

void UiSystem::pointerDown(int finger, Vec2 position) {
  // Ending the old press as a cancel still sends its up event but never a click.
  if (pointers_.count(finger)) pointerUp(finger, position, true);  // its lift never came
  Pointer p;
  p.position = p.pressPosition = position;
  Graphic* g = topmostTarget(position);
  SceneObject* hit = g ? &g->object() : nullptr;
  // A press on the field or anything inside it keeps the focus; a press elsewhere, or on nothing,
  // ends editing.
  if (InputField* f = focused_.get(); f && !isSelfOrAncestor(f->object(), hit)) f->deactivate();
  if (hit) {
    // Each role is looked up on its own, so they may land on different objects: a button inside a
    // draggable list can take the press and click while the list takes the drag.
    p.press = handlerObject<PointerDownHandler>(hit);
    p.up = handlerObject<PointerUpHandler>(hit);
    p.click = handlerObject<PointerClickHandler>(hit);
    p.drag = handlerObject<DragHandler>(hit);
    p.eligibleForClick = true;
  }
  PointerEvent e{finger, position, Vec2(0), position, false, hit, p.press.get()};
  // Stored before the handler runs, so isPointerDown and pressedObject already answer for this
  // finger inside it.
  pointers_[finger] = p;
  send<PointerDownHandler>(world_, p.press.get(), "onPointerDown", [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

// Does no hit test, which is why deliverTouch skips the rebuild for moves and why the event
// carries no hit object.
void UiSystem::pointerMove(int finger, Vec2 position) {
  auto it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  const Vec2 delta = position - p.position;
  if (delta == Vec2(0)) return;
  p.position = position;
  PointerEvent e{finger, position, delta, p.pressPosition, p.dragging, nullptr, p.press.get()};
  // Distance is measured from the press, not from the last move. With a threshold of 5, two moves
  // of 3 pixels the same way start the drag on the second, whose event carries a delta of 3.
  if (!p.dragging && p.drag && glm::length(position - p.pressPosition) >= dragThreshold_) {
    p.dragging = e.dragging = true;
    send<BeginDragHandler>(world_, p.drag.get(), "onBeginDrag", [&](BeginDragHandler& h) { h.onBeginDrag(e); });
    // Another object took the drag: the press is over for the one pressed.
    if (p.press && p.press.get() != p.drag.get()) {
      send<PointerUpHandler>(world_, p.up.get(), "onPointerUp", [&](PointerUpHandler& h) { h.onPointerUp(e); });
      // Clearing these keeps pointerUp from sending a second up event or a click. An object that
      // takes both press and drag skips this block and can still be clicked.
      p.press.reset();
      p.up.reset();
      p.eligibleForClick = false;
      e.pressed = nullptr;
    }
  }
  if (p.dragging) send<DragHandler>(world_, p.drag.get(), "onDrag", [&](DragHandler& h) { h.onDrag(e); });
}

void UiSystem::pointerUp(int finger, Vec2 position, bool cancelled) {
  auto it = pointers_.find(finger);
  if (it == pointers_.end()) return;
  // A lift at a new place first counts as a move, so the last stretch can start or continue a
  // drag. This must precede the copy below, as it may change the pointer's state.
  if (it->second.position != position) pointerMove(finger, position);
  const Pointer p = it->second;
  // Removed before any handler runs, so handlers see the finger as up; the copy supplies the rest
  // of this call.
  pointers_.erase(it);
  Graphic* g = cancelled ? nullptr : topmostTarget(position);
  SceneObject* hit = g ? &g->object() : nullptr;
  PointerEvent e{finger, position, Vec2(0), p.pressPosition, p.dragging, hit, p.press.get()};
  send<PointerUpHandler>(world_, p.up.get(), "onPointerUp", [&](PointerUpHandler& h) { h.onPointerUp(e); });
  // The lift must lead to the same click object as the press, not the same graphic: pressing a
  // button's label and lifting over its icon is still a click.
  if (!cancelled && p.eligibleForClick && p.click && handlerObject<PointerClickHandler>(hit) == p.click.get()) {
    send<PointerClickHandler>(world_, p.click.get(), "onPointerClick",
                              [&](PointerClickHandler& h) { h.onPointerClick(e); });
  }
  // Sent on a cancel too, so every drag that reaches this point gets its end.
  if (p.dragging) send<EndDragHandler>(world_, p.drag.get(), "onEndDrag", [&](EndDragHandler& h) { h.onEndDrag(e); });
}

// ---------------------------------------------------------------- frame

void UiSystem::input(World& world) {
  // Sources feed the queue first, so what they read is delivered in the same frame.
  for (const auto& source : inputSources()) source(world, *this);
  deliverInput();
}

void UiSystem::trackFade(Graphic& graphic) {
  if (std::find(fading_.begin(), fading_.end(), Ref<Graphic>(graphic)) == fading_.end()) fading_.emplace_back(graphic);
}

void UiSystem::trackSelectable(Selectable& selectable) {
  if (std::find(selectables_.begin(), selectables_.end(), Ref<Selectable>(selectable)) == selectables_.end()) {
    selectables_.emplace_back(selectable);
  }
}

void UiSystem::advanceFades() {
  const double scaled = world_.time().deltaTime();
  const double unscaled = world_.time().unscaledDeltaTime();
  // Fades run on, also while their object is switched off, so a panel shown
  // again later shows the colour it was heading for.
  const auto fading = fading_;
  // Looping over a copy lets trackFade grow the list meanwhile.
  for (const auto& ref : fading) {
    if (Graphic* g = ref.get()) g->advanceFade(scaled, unscaled);
  }
  std::erase_if(fading_, [](const Ref<Graphic>& r) { return !r || !r->isFading(); });
}

void UiSystem::refreshSelectables() {
  std::erase_if(selectables_, [](const Ref<Selectable>& r) { return !r; });
  const auto all = selectables_;
  // Works on a copy, so a selectable tracked during the loop waits for the next refresh.
  for (const auto& ref : all) {
    if (Selectable* s = ref.get(); s && s->isActiveAndEnabled()) s->refreshTransition();
  }
}

void UiSystem::rebuildCanvasDrawList() {
  rebuildTargets();
  canvasList_.clear();
  for (const auto& t : targets_) {
    const Graphic* g = t.graphic.get();
    if (!g || !g->isActiveAndEnabled()) continue;
    // Overlay canvases draw in screen space; the others are marked as world space.
    g->populate(canvasList_, t.canvas->isOverlay() ? DrawSpace::Screen : DrawSpace::World);
  }
}

void UiSystem::draw(World& world) {
  World::Scope scope(world);
  // Refreshing comes first so that a fade it starts advances in this same frame, and the draw list
  // is filled last to pick up the resulting colours.
  refreshSelectables();
  advanceFades();
  rebuildCanvasDrawList();
}

void UiSystem::gui(World& world) {
  World::Scope scope(world);
  gui_->runPasses(world, guiList_);
  for (const auto& present : presenters()) present(world, *this);
}

void UiSystem::sceneLoaded(World&) {
  // Presses are forgotten without up or end-drag events; later moves and lifts of those fingers
  // find no entry and are ignored until a new press.
  pointers_.clear();
  focused_.reset();
}

}  // namespace fw
