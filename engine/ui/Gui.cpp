/*
 * Implements each control as a single call that reacts to the one event of the current pass.
 * Lasting state such as the pressed button, keyboard focus and text cursor lives in the current
 * world's GuiContext, so these functions keep none. Buttons and text fields take an id before
 * looking at the event, and ids depend on call order, so a component must make the same calls in
 * the same order in every pass. A control that handles an event marks it used, and controls called
 * later in that pass then ignore it.
 */
#include "engine/ui/Gui.h"

#include "engine/core/World.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace fw {

namespace {
GuiContext& ctx() { return World::current().system<UiSystem>().gui(); }

bool inside(GuiContext& c, const Rect& r) { return r.contains(c.mouseInGuiSpace()); }
}  // namespace

void Gui::label(const Rect& r, const std::string& text) { label(r, text, skin().label); }

void Gui::label(const Rect& r, const std::string& text, const GuiStyle& style) {
  GuiContext& c = ctx();
  if (c.event().type == GuiEventType::Repaint) c.drawStyled(r, text, style, true);
}

void Gui::box(const Rect& r, const std::string& text) { box(r, text, skin().box); }

void Gui::box(const Rect& r, const std::string& text, const GuiStyle& style) { label(r, text, style); }

bool Gui::button(const Rect& r, const std::string& text) { return button(r, text, skin().button); }

bool Gui::button(const Rect& r, const std::string& text, const GuiStyle& style) {
  GuiContext& c = ctx();
  const uint64_t id = c.nextControlId();
  GuiEvent& e = c.event();
  switch (e.type) {
    case GuiEventType::MouseDown:
      if (inside(c, r)) {
        // Press and release arrive in different passes; the hot control carries the press from one
        // to the other.
        c.setHotControl(id);
        e.use();
      }
      return false;
    case GuiEventType::MouseUp:
      if (c.hotControl() == id) {
        // The press is over wherever the release lands, but only a release inside the rectangle
        // counts as a click.
        c.setHotControl(0);
        e.use();
        return inside(c, r);
      }
      return false;
    case GuiEventType::Repaint: c.drawStyled(r, text, style, true); return false;
    default: return false;
  }
}

std::string Gui::textField(const Rect& r, const std::string& text, int maxLength) {
  return textField(r, text, maxLength, skin().textField);
}

std::string Gui::textField(const Rect& r, const std::string& text, int maxLength, const GuiStyle& style) {
  GuiContext& c = ctx();
  const uint64_t id = c.nextControlId();
  GuiEvent& e = c.event();
  // A negative maximum becomes the largest size_t, so the length checks below need no special
  // case.
  const size_t cap = maxLength < 0 ? size_t(-1) : size_t(maxLength);
  // Text that is already too long is cut in every pass, not just when typing, which also keeps the
  // subtraction for room from wrapping below zero.
  std::string value = utf8::length(text) > cap ? utf8::prefix(text, cap) : text;
  const size_t length = utf8::length(value);
  size_t& cursor = c.cursor();

  if (e.type == GuiEventType::MouseDown) {
    if (inside(c, r)) {
      c.setKeyboardControl(id);
      cursor = length;
      e.use();
    } else if (c.keyboardControl() == id) {
      // The event is left unused here, so the control that was actually pressed can still take it.
      c.setKeyboardControl(0);
    }
  } else if (e.type == GuiEventType::KeyDown && c.keyboardControl() == id) {
    // A newly focused field starts with a huge cursor value, which lands at the end here. This
    // also covers text the caller has shortened since the last key.
    if (cursor > length) cursor = length;
    if (e.key) {
      switch (*e.key) {
        case UiKey::Backspace:
          // The cursor counts characters and sits between them: at 3, Backspace moves it to 2 and
          // erases character 2, the one before it.
          if (cursor > 0) value = utf8::eraseAt(value, --cursor);
          break;
        case UiKey::Delete: value = utf8::eraseAt(value, cursor); break;
        case UiKey::Left:
          if (cursor > 0) --cursor;
          break;
        case UiKey::Right:
          if (cursor < length) ++cursor;
          break;
        case UiKey::Home: cursor = 0; break;
        case UiKey::End: cursor = length; break;
        case UiKey::Escape: c.setKeyboardControl(0); break;
        case UiKey::Return:
        case UiKey::Tab: break;  // one line: nothing to insert
      }
      e.use();
    } else if (!e.character.empty()) {
      const std::string typed = utf8::sanitizeTyped(e.character);
      // With a cap of 60 and 58 characters present, room is 2, so only the first two of three
      // typed characters go in.
      const size_t room = cap - utf8::length(value);
      if (!typed.empty() && room > 0) {
        const std::string fits = utf8::length(typed) > room ? utf8::prefix(typed, room) : typed;
        value = utf8::insertAt(value, cursor, fits);
        cursor += utf8::length(fits);
      }
      // The focused field consumes the character even when it is full.
      e.use();
    }
  } else if (e.type == GuiEventType::Repaint) {
    c.drawStyled(r, value, style, true);
  }
  // The edit exists only in this return value; the caller has to store it and pass it back in the
  // next pass.
  return value;
}

void Gui::setNextControlName(const std::string& name) { ctx().setNextControlName(name); }
void Gui::focusControl(const std::string& name) { ctx().focusControl(name); }
std::string Gui::nameOfFocusedControl() { return ctx().nameOfFocusedControl(); }
Mat4 Gui::matrix() { return ctx().matrix(); }
void Gui::setMatrix(const Mat4& m) { ctx().setMatrix(m); }
GuiSkin& Gui::skin() { return ctx().skin(); }
Color Gui::color() { return ctx().color(); }
void Gui::setColor(Color c) { ctx().setColor(c); }
GuiEvent& Gui::currentEvent() { return ctx().event(); }
Vec2 Gui::screenSize() { return World::current().system<UiSystem>().screenSize(); }

}  // namespace fw
