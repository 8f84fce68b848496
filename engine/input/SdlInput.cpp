/*
 * Translates SDL's window, keyboard, mouse and touch events into the engine's InputEvents and
 * switches SDL's mouse and text modes. pump() drains SDL's event queue once per call, converting
 * positions to pixels with y growing upward, and uses fingerFor() to give SDL's finger ids small
 * stable numbers. Those numbers stay in fingers_ from finger down to finger up.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/input/KeyNames.h"

namespace fw {

bool SdlInput::available() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Returns the id already given to this finger, a new one if create is set, or -1. Ids are reused:
// with 1 and 2 down, lifting 1 makes the next new finger 1 again.
int SdlInput::fingerFor(int64_t sdlFinger, bool create) {
  if (const auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest free id from 1: the mouse is finger 0.
  int id = 1;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [k, v] : fingers_) taken = taken || v == id;
    if (!taken) break;
  }
  fingers_[sdlFinger] = id;
  return id;
}

// Appends the waiting events to out and returns true if SDL asked to quit. screenSize is updated
// only when a window with a nonzero size is found; otherwise the old value stays in use.
bool SdlInput::pump(std::deque<InputEvent>& out, Vec2& screenSize) {
  SDL_Window* window = SDL_GetKeyboardFocus();
  if (!window) window = SDL_GetMouseFocus();
  if (!window) window = SDL_GL_GetCurrentWindow();
  float scaleX = 1, scaleY = 1;
  if (window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    if (w > 0 && h > 0 && pw > 0 && ph > 0) {
      // SDL reports the mouse in window units, which differ from pixels on high-density displays.
      // A 1600-wide window with 3200 pixels gives a scale of 2.
      scaleX = float(pw) / float(w);
      scaleY = float(ph) / float(h);
      screenSize = {float(pw), float(ph)};
    }
  }
  const float height = screenSize.y;
  // SDL's y grows downward, so it is flipped: at scale 2 and height 1800, y 100 becomes 1600.
  const auto pixel = [&](float x, float y) { return Vec2(x * scaleX, height - y * scaleY); };

  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    InputEvent ev;
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ev.kind = InputEvent::Kind::FocusLost;
          out.push_back(ev);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (e.key.repeat) break;
        ev.kind = InputEvent::Kind::Key;
        ev.text = canonicalKeyName(SDL_GetKeyName(e.key.keysym.sym));
        // The device's back button is the escape key to the game.
        if (e.key.keysym.sym == SDLK_AC_BACK) ev.text = "escape";
        ev.down = e.type == SDL_KEYDOWN;
        // SDL gives an empty name for keys it does not know; those are dropped.
        if (!ev.text.empty()) out.push_back(ev);
        break;
      case SDL_TEXTINPUT:
        ev.kind = InputEvent::Kind::Text;
        ev.text = e.text.text;
        out.push_back(ev);
        break;
      case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. They are skipped here and below, or one
        // touch would act both as its own finger and as mouse finger 0.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        ev.kind = InputEvent::Kind::MouseMove;
        ev.position = pixel(float(e.motion.x), float(e.motion.y));
        ev.delta = {float(e.motion.xrel) * scaleX, -float(e.motion.yrel) * scaleY};
        out.push_back(ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                      : e.button.button == SDL_BUTTON_RIGHT  ? 1
                      : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                             : -1;
        if (b < 0) break;
        ev.kind = InputEvent::Kind::MouseButton;
        ev.button = b;
        ev.down = e.type == SDL_MOUSEBUTTONDOWN;
        ev.position = pixel(float(e.button.x), float(e.button.y));
        out.push_back(ev);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        ev.kind = InputEvent::Kind::Scroll;
        // A flipped wheel reports reversed values, so the sign is turned back: -1 flipped counts
        // as 1 notch up.
        ev.amount = float(e.wheel.y) * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
        out.push_back(ev);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Only a finger down may create an id; motion or lift of an unknown finger is ignored.
        const int id = fingerFor(int64_t(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        ev.kind = InputEvent::Kind::Touch;
        ev.finger = id;
        // Touch positions run from 0 to 1, so they scale by the pixel size directly: (0.25, 0.25)
        // on 1280 x 720 is (320, 540).
        ev.position = {e.tfinger.x * screenSize.x, (1 - e.tfinger.y) * screenSize.y};
        ev.action = e.type == SDL_FINGERDOWN ? TouchAction::Down
                    : e.type == SDL_FINGERUP ? TouchAction::Up
                                             : TouchAction::Move;
        // The id is freed at once, so a new finger later in this same pump may take it over;
        // InputSystem then holds that Down back until the old touch has ended.
        if (e.type == SDL_FINGERUP) fingers_.erase(int64_t(e.tfinger.fingerId));
        out.push_back(ev);
        break;
      }
      default: break;
    }
  }
  return quit;
}

// Called every frame by InputSystem::input(), so SDL is touched only when the mode changes.
void SdlInput::setRelativeMouse(bool on) {
  if (on == relative_) return;
  relative_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void SdlInput::setTextInput(bool on) {
  if (on) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace fw
