/*
 * Keeps the state of an on-screen keyboard: the last request, the text collected and whether it is
 * open.
 */
#include "engine/ui/TouchKeyboard.h"

#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace fw {

TouchKeyboard& TouchKeyboard::open(const std::string& text, KeyboardType type, bool autocorrection, bool multiline,
                                   bool secure) {
  TouchKeyboard& k = World::current().system<UiSystem>().keyboard();
  k.show({text, type, autocorrection, multiline, secure});
  return k;
}

void TouchKeyboard::show(Request request) {
  request_ = std::move(request);
  // Reads request_, because the parameter has been moved from.
  text_ = request_.text;
  open_ = true;
  ++opens_;
}

void TouchKeyboard::close() { open_ = false; }

void TouchKeyboard::typed(const std::string& text) {
  if (open_) text_ += utf8::sanitizeTyped(text);
}

void TouchKeyboard::erased() {
  // The empty check keeps length minus 1 from going below zero; for "abc", index 2 is removed.
  if (open_ && !text_.empty()) text_ = utf8::eraseAt(text_, utf8::length(text_) - 1);
}

}  // namespace fw
