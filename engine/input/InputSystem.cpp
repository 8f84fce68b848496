#include "engine/input/InputSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Content.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/World.h"
#include "engine/input/KeyNames.h"
#include "engine/input/SdlInput.h"

namespace fw {

const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Cancelled: return "Cancelled";
  }
  return "?";
}

namespace {

InputEvent touchEvent(int finger, Vec2 pos, TouchAction action) {
  InputEvent e;
  e.kind = InputEvent::Kind::Touch;
  e.finger = finger;
  e.position = pos;
  e.action = action;
  return e;
}

// A missing or unparsable "resolution" option gives 1280 x 720, so the fallback control positions
// have a screen to work from even without a window.
glm::vec2 parseSize(const std::map<std::string, std::string>& launch) {
  const auto it = launch.find("resolution");
  int w = 0, h = 0;
  if (it != launch.end() && parsePixelSize(it->second, w, h)) return {float(w), float(h)};
  return {1280, 720};
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world) {
  screenSize_ = parseSize(world.options().launch);
  const auto file = world.content().root() / "input" / "bindings.json";
  // With an error code, exists() reports a failed lookup as false instead of throwing, so that
  // case takes the defaults too.
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    try {
      setBindings(DesktopBindings::load(file));
    } catch (const ContentError& e) {
      world.log().warning(std::string("desktop bindings not read, using the defaults: ") + e.what());
      setBindings(DesktopBindings::defaults());
    }
  } else {
    setBindings(DesktopBindings::defaults());
  }
}

// Relative mouse mode is global to SDL and would otherwise outlast this object, leaving the cursor
// captured.
InputSystem::~InputSystem() {
  if (sdl_) sdl_->setRelativeMouse(false);
}

// Fingers held by the old bindings are lifted first, because their ids and buttonActive_ are
// indexed by the old button list. The lifts wait in queue_ for the next input phase; if a new
// binding then presses the same finger in that phase, applyTouch() holds its Down back one frame.
void InputSystem::setBindings(DesktopBindings b) {
  std::deque<InputEvent> out;
  endAllSynthetic(out);
  queue_.insert(queue_.end(), out.begin(), out.end());
  bindings_ = std::move(b);
  buttonActive_.assign(bindings_.buttons.size(), false);
  buttonAt_.assign(bindings_.buttons.size(), Vec2(0));
}

void InputSystem::setBindingsEnabled(bool on) { bindingsEnabled_ = on; }

// The pointer goes into touches_, so it must not be kept past the next input phase. A finger that
// ended this frame is still found.
const Touch* InputSystem::findTouch(int fingerId) const {
  for (const Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

bool InputSystem::getKey(std::string_view name) const {
  const auto it = keys_.find(canonicalKeyName(name));
  return it != keys_.end() && it->second.held;
}

bool InputSystem::getKeyDown(std::string_view name) const {
  const auto it = keys_.find(canonicalKeyName(name));
  return it != keys_.end() && it->second.down;
}

bool InputSystem::getKeyUp(std::string_view name) const {
  const auto it = keys_.find(canonicalKeyName(name));
  return it != keys_.end() && it->second.up;
}

bool InputSystem::anyKey() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const auto& k) { return k.second.held; });
}

bool InputSystem::anyKeyDown() const {
  return std::any_of(keys_.begin(), keys_.end(), [](const auto& k) { return k.second.down; });
}

// Looks names up exactly as given, unlike getKey(), so the lists in the bindings must already hold
// canonical names.
bool InputSystem::keyHeldAny(const std::vector<std::string>& names) const {
  for (const auto& n : names) {
    const auto it = keys_.find(n);
    if (it != keys_.end() && it->second.held) return true;
  }
  return false;
}

// The two key axes read the held keys directly, so they work even while the bindings are disabled
// or suspended. Opposite keys cancel: left and right together give 1 - 1 = 0.
float InputSystem::getAxis(std::string_view name) const {
  if (name == "Mouse ScrollWheel") return scroll_ * 0.1f;
  if (name == "Mouse X") return mouseDelta_.x * 0.1f;
  if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
  const JoystickBinding& j = bindings_.joystick;
  if (name == "Horizontal") return float(keyHeldAny(j.right)) - float(keyHeldAny(j.left));
  if (name == "Vertical") return float(keyHeldAny(j.up)) - float(keyHeldAny(j.down));
  return 0;
}

// Only the flag changes here; SDL's relative mouse mode follows at the end of the next input().
void InputSystem::setPointerLocked(bool locked) { pointerLocked_ = locked; }

void InputSystem::startTextInput() {
  textInput_ = true;
  if (sdl_) sdl_->setTextInput(true);
}

void InputSystem::stopTextInput() {
  textInput_ = false;
  if (sdl_) sdl_->setTextInput(false);
}

void InputSystem::injectTouch(int fingerId, Vec2 position, TouchAction action) {
  queue_.push_back(touchEvent(fingerId, position, action));
}

// The name is made canonical before queueing because setKey() uses the event's text as the map key
// unchanged.
void InputSystem::injectKey(std::string_view name, bool down) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.text = canonicalKeyName(name);
  e.down = down;
  queue_.push_back(std::move(e));
}

void InputSystem::injectText(std::string_view utf8) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::string(utf8);
  queue_.push_back(std::move(e));
}

void InputSystem::injectScroll(float notches) {
  InputEvent e;
  e.kind = InputEvent::Kind::Scroll;
  e.amount = notches;
  queue_.push_back(e);
}

void InputSystem::injectMouseMove(Vec2 position, Vec2 delta) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.position = position;
  e.delta = delta;
  queue_.push_back(e);
}

void InputSystem::injectMouseButton(int button, bool down, Vec2 position) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  e.button = button;
  e.down = down;
  e.position = position;
  queue_.push_back(e);
}

void InputSystem::injectFocusLost() {
  InputEvent e;
  e.kind = InputEvent::Kind::FocusLost;
  queue_.push_back(e);
}

void InputSystem::input(World& world) {
  // SDL input is created on the first phase in which SDL video is running. Text input may have
  // been started or stopped before that, so its state is passed on now.
  if (!sdl_ && !world.options().headless && SdlInput::available()) {
    sdl_ = std::make_unique<SdlInput>();
    sdl_->setTextInput(textInput_);
  }
  if (sdl_ && sdl_->pump(queue_, screenSize_)) world.requestQuit();

  beginFrame(world.time().unscaledDeltaTime());
  std::deque<InputEvent> events;
  // Swapping empties queue_ before processing, so only the deferred events are put back into it
  // below.
  events.swap(queue_);
  std::deque<InputEvent> deferred;
  process(events, deferred);
  std::deque<InputEvent> synthetic;
  runBindings(synthetic);
  process(synthetic, deferred);
  // What could not happen this frame leads the next one.
  queue_.insert(queue_.begin(), deferred.begin(), deferred.end());

  // This runs after the bindings because they decide lookActive_. A look drag also captures the
  // mouse, so its motion is not cut short at the window edge.
  if (sdl_)
    sdl_->setRelativeMouse(pointerLocked_ || (lookActive_ && !pointerLocked_ && bindings_.look.mouseButton >= 0));
}

// Drops fingers that finished last frame and clears everything that lasts a single frame; held
// keys and the mouse position carry over.
void InputSystem::beginFrame(double dt) {
  dt_ = float(dt);
  // touches_ must be pruned before touchState_. The other way round, the lookup would create a
  // fresh unfinished state and the lifted finger would stay in the list.
  std::erase_if(touches_, [&](const Touch& t) { return touchState_[t.fingerId].finished; });
  std::erase_if(touchState_, [&](const auto& s) { return s.second.finished; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
    t.deltaTime = dt_;
    // The current position becomes the base for this frame's delta, and clearing began lets an Up
    // deferred from the last frame go through.
    touchState_[t.fingerId] = {false, false, t.position};
  }
  for (auto& [name, k] : keys_) k.down = k.up = false;
  text_.clear();
  scroll_ = 0;
  mouseDelta_ = Vec2(0);
}

// Only real changes set the edge flags, so a repeated press of a held key does not count as
// pressed again. A press and release in one frame leaves down and up both true with held false.
void InputSystem::setKey(const std::string& name, bool down) {
  KeyState& k = keys_[name];
  if (down && !k.held) {
    k.held = true;
    k.down = true;
  } else if (!down && k.held) {
    k.held = false;
    k.up = true;
  }
}

// Applies one event to its finger, or defers it when the finger cannot show it this frame. Down,
// Up, Down in one frame becomes Began now, Ended in the next frame and Began again in the one
// after. deferFinger is both input and output: once set, the finger's later events queue behind
// the first deferred one, which keeps their order.
void InputSystem::applyTouch(const InputEvent& e, std::deque<InputEvent>& deferred, bool& deferFinger) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.finger; });
  TouchState* state = it == touches_.end() ? nullptr : &touchState_[e.finger];
  if (deferFinger || (state && state->finished)) {
    // A finger's later events wait for the next frame once one had to.
    deferred.push_back(e);
    deferFinger = true;
    return;
  }
  switch (e.action) {
    case TouchAction::Down:
      if (!state) {
        Touch t;
        t.fingerId = e.finger;
        t.position = t.startPosition = e.position;
        t.deltaTime = dt_;
        t.phase = TouchPhase::Began;
        touches_.push_back(t);
        touchState_[e.finger] = {true, false, e.position};
        return;
      }
      // A Down for a finger that is already down counts as a move, so an id never appears twice in
      // the list.
      [[fallthrough]];
    case TouchAction::Move:
      if (!state) return;
      it->position = e.position;
      // A finger that moves in its first frame keeps the phase Began and a zero delta; only its
      // position is updated.
      if (state->began) return;
      // The delta is measured from the start of the frame, so several moves add up: from x 100 to
      // 110 and then 125 gives 25, not 15.
      it->deltaPosition = e.position - state->previous;
      it->phase = it->deltaPosition == Vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
      return;
    case TouchAction::Up:
    case TouchAction::Cancel:
      if (!state) return;
      // Ending the finger now would overwrite Began before anyone could see it, so the lift waits
      // one frame.
      if (state->began) {
        deferred.push_back(e);
        deferFinger = true;
        return;
      }
      // A cancelled finger stays at its last known position; the event's own position is ignored.
      if (e.action == TouchAction::Up) it->position = e.position;
      it->deltaPosition = it->position - state->previous;
      it->phase = e.action == TouchAction::Up ? TouchPhase::Ended : TouchPhase::Cancelled;
      state->finished = true;
      return;
  }
}

void InputSystem::process(std::deque<InputEvent>& events, std::deque<InputEvent>& deferred) {
  std::set<int> deferredFingers;
  // On the second pass the list already holds events from the first. Synthetic events for those
  // fingers must wait behind them.
  for (const InputEvent& d : deferred) {
    if (d.kind == InputEvent::Kind::Touch) deferredFingers.insert(d.finger);
  }
  const auto touch = [&](const InputEvent& e) {
    bool deferFinger = deferredFingers.contains(e.finger);
    applyTouch(e, deferred, deferFinger);
    if (deferFinger) deferredFingers.insert(e.finger);
  };
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Touch: touch(e); break;
      case InputEvent::Kind::Key: setKey(e.text, e.down); break;
      case InputEvent::Kind::Text: text_ += e.text; break;
      case InputEvent::Kind::Scroll: scroll_ += e.amount; break;
      case InputEvent::Kind::MouseMove:
        if (!pointerLocked_) mousePosition_ = e.position;
        mouseDelta_ += e.delta;
        // Finger 0 follows the mouse only while the left button is held, so a finger 0 injected as
        // a touch is not dragged along.
        if (findTouch(0) && getKey("mouse0")) touch(touchEvent(0, mousePosition_, TouchAction::Move));
        break;
      case InputEvent::Kind::MouseButton: {
        if (!pointerLocked_) mousePosition_ = e.position;
        setKey("mouse" + std::to_string(e.button), e.down);
        // The left button is finger 0, except while the pointer is locked.
        if (e.button == 0 && e.down && !pointerLocked_) touch(touchEvent(0, e.position, TouchAction::Down));
        // The lift does not check the pointer lock, so a press made before locking still ends. It
        // then uses the position frozen at the time of locking.
        if (e.button == 0 && !e.down && findTouch(0)) touch(touchEvent(0, mousePosition_, TouchAction::Up));
        break;
      }
      case InputEvent::Kind::FocusLost: releaseAll(); break;
    }
  }
  events.clear();
}

// Acts at once instead of deferring, so even a finger that began this frame turns to Cancelled.
// The binding flags are simply cleared, with no Up events, because the synthetic touches are
// cancelled here as well.
void InputSystem::releaseAll() {
  for (Touch& t : touches_) {
    TouchState& s = touchState_[t.fingerId];
    if (s.finished) continue;
    t.phase = TouchPhase::Cancelled;
    s.finished = true;
  }
  for (auto& [name, k] : keys_) {
    if (k.held) k.held = false, k.up = true;
  }
  std::fill(buttonActive_.begin(), buttonActive_.end(), false);
  joystickActive_ = lookActive_ = false;
}

// Without a hook, a 1280 x 720 screen gives a start of (230.4, 201.6) and a radius of 86.4. A hook
// that returns none means there is no joystick to press.
std::optional<JoystickTarget> InputSystem::joystickTarget() const {
  if (targets_.joystick) return targets_.joystick();
  return JoystickTarget{{screenSize_.x * 0.18f, screenSize_.y * 0.28f}, screenSize_.y * 0.12f};
}

Vec2 InputSystem::lookStart() const {
  if (targets_.lookPad) {
    if (auto r = targets_.lookPad()) return r->center();
  }
  return {screenSize_.x * 0.75f, screenSize_.y * 0.5f};
}

// Lifts each finger the bindings hold down, at its last position. The flags are cleared too, so
// calling it again adds nothing.
void InputSystem::endAllSynthetic(std::deque<InputEvent>& out) {
  for (size_t i = 0; i < buttonActive_.size(); ++i) {
    if (!buttonActive_[i]) continue;
    out.push_back(touchEvent(kButtonFingerBase + int(i), buttonAt_[i], TouchAction::Up));
    buttonActive_[i] = false;
  }
  if (joystickActive_) out.push_back(touchEvent(kJoystickFinger, joystickPos_, TouchAction::Up));
  if (lookActive_) out.push_back(touchEvent(kLookFinger, lookPos_, TouchAction::Up));
  joystickActive_ = lookActive_ = false;
}

// Compares the keys and mouse of this frame with the fingers already held and emits the Down, Move
// or Up events that bring them into line. It has to run after the real events are processed, since
// it reads the key states and mouse motion they set.
void InputSystem::runBindings(std::deque<InputEvent>& out) {
  if (!bindingsEnabled_ || suspended_) {
    endAllSynthetic(out);
    return;
  }
  for (size_t i = 0; i < bindings_.buttons.size(); ++i) {
    const ButtonBinding& b = bindings_.buttons[i];
    const int finger = kButtonFingerBase + int(i);
    const auto k = keys_.find(b.key);
    const bool pressed = k != keys_.end() && k->second.down;
    const bool held = k != keys_.end() && k->second.held;
    const bool allowed = !b.whenPointerLocked || pointerLocked_;
    // The press edge starts the finger, not the held state. A key held before its button appears
    // or before the pointer locks does nothing until pressed again.
    if (!buttonActive_[i] && pressed && allowed) {
      const std::optional<ScreenRect> r = targets_.button ? targets_.button(b.button) : std::nullopt;
      if (!r) {
        // Logged once per button name, so repeated presses do not fill the log.
        if (!warnedButtons_[b.button]) {
          warnedButtons_[b.button] = true;
          world_.log().info("key " + b.key + " is bound to the on-screen button \"" + b.button +
                            "\", which is not shown");
        }
        continue;
      }
      // The position is remembered so that the Up lands where the Down did, even if the button has
      // since moved or gone.
      buttonAt_[i] = r->center();
      buttonActive_[i] = true;
      out.push_back(touchEvent(finger, buttonAt_[i], TouchAction::Down));
    } else if (buttonActive_[i] && (!held || !allowed)) {
      // A press and release within one frame shows as Began, then Ended.
      buttonActive_[i] = false;
      out.push_back(touchEvent(finger, buttonAt_[i], TouchAction::Up));
    }
  }

  const JoystickBinding& j = bindings_.joystick;
  const Vec2 dir(float(keyHeldAny(j.right)) - float(keyHeldAny(j.left)),
                 float(keyHeldAny(j.up)) - float(keyHeldAny(j.down)));
  // Opposite keys cancel to zero and lift the finger. The check also keeps the zero vector away
  // from normalize(), which cannot handle it.
  if (dir != Vec2(0)) {
    if (!joystickActive_) {
      // The first frame only puts the finger down at the start point; deflection begins in the
      // next frame. With no target, this is tried again each frame while the keys are held.
      if (auto target = joystickTarget()) {
        joystickActive_ = true;
        joystickStart_ = target->start;
        joystickRadius_ = target->radius;
        joystickPos_ = target->start;
        out.push_back(touchEvent(kJoystickFinger, joystickPos_, TouchAction::Down));
      }
    } else {
      const float deflection = keyHeldAny(j.sprint) ? j.sprintDeflection : j.walkDeflection;
      // Normalizing gives diagonals the same reach as straight directions. With a radius of 86.4
      // and a walk deflection of 0.6, the finger sits 51.84 pixels from the start either way.
      joystickPos_ = joystickStart_ + glm::normalize(dir) * joystickRadius_ * deflection;
      out.push_back(touchEvent(kJoystickFinger, joystickPos_, TouchAction::Move));
    }
  } else if (joystickActive_) {
    joystickActive_ = false;
    out.push_back(touchEvent(kJoystickFinger, joystickPos_, TouchAction::Up));
  }

  const LookBinding& l = bindings_.look;
  const bool look =
      (l.mouseButton >= 0 && getKey("mouse" + std::to_string(l.mouseButton))) || (l.withPointerLock && pointerLocked_);
  if (look && !lookActive_) {
    lookActive_ = true;
    // Mouse motion from this first frame is not applied; later motion accumulates from here and is
    // not clamped to the screen.
    lookPos_ = lookStart();
    out.push_back(touchEvent(kLookFinger, lookPos_, TouchAction::Down));
  } else if (look && mouseDelta_ != Vec2(0)) {
    lookPos_ += mouseDelta_ * l.sensitivity;
    out.push_back(touchEvent(kLookFinger, lookPos_, TouchAction::Move));
  } else if (!look && lookActive_) {
    lookActive_ = false;
    out.push_back(touchEvent(kLookFinger, lookPos_, TouchAction::Up));
  }
}

}  // namespace fw
