/*
 * Edits one string at a caret while the field has focus. Typed text is filtered by content type
 * and cut to the room left, then goes with the erasing keys through changed, which stores the text
 * and caret, redraws the label and notifies listeners. Activation registers the field with the
 * UiSystem and opens the keyboard; deactivation undoes both and reports the end of the edit. Caret
 * and limit count UTF-8 characters, not bytes, so string edits go through the utf8 helpers.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/TouchKeyboard.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace fw {

void InputField::describe(TypeBuilder<InputField>& t) {
  t.inherit<Selectable>()
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("text", &InputField::text_)
      .field("characterLimit", &InputField::limit_)
      .enumField("contentType", &InputField::contentType,
                 {{"Standard", InputContentType::Standard},
                  {"Password", InputContentType::Password},
                  {"IntegerNumber", InputContentType::IntegerNumber},
                  {"DecimalNumber", InputContentType::DecimalNumber},
                  {"Alphanumeric", InputContentType::Alphanumeric}})
      .enumField("lineType", &InputField::lineType,
                 {{"SingleLine", InputLineType::SingleLine},
                  {"MultiLineSubmit", InputLineType::MultiLineSubmit},
                  {"MultiLineNewline", InputLineType::MultiLineNewline}})
      .field("onValueChanged", &InputField::onValueChanged_)
      .field("onEndEdit", &InputField::onEndEdit_)
      .field("onSubmit", &InputField::onSubmit_)
      .handler("setText", &InputField::setText)
      .handler("activate", &InputField::activate);
}

namespace {
std::string capped(const std::string& s, int limit) {
  // Cuts by characters, so a multi-byte character is never split; a limit of 0 or less leaves the
  // text whole.
  return limit > 0 && utf8::length(s) > size_t(limit) ? utf8::prefix(s, size_t(limit)) : s;
}
}  // namespace

void InputField::onEnable() {
  Selectable::onEnable();
  // The described fields fill text_ and limit_ directly, past the setters, so the limit is applied
  // here, without onValueChanged.
  text_ = capped(text_, limit_);
  caret_ = utf8::length(text_);
  refreshDisplay();
}

void InputField::onDisable() {
  // Ends an edit in progress first, so a field disabled while focused still sends onEndEdit.
  deactivate();
  Selectable::onDisable();
}

void InputField::setText(const std::string& text) {
  const std::string next = capped(text, limit_);
  // The comparison comes after the cut. Equal text sends no event, so a listener that sets the
  // same text again does not loop.
  if (next == text_) return;
  changed(next, utf8::length(next));
}

void InputField::setTextWithoutNotify(const std::string& text) {
  text_ = capped(text, limit_);
  caret_ = utf8::length(text_);
  refreshDisplay();
}

void InputField::setCharacterLimit(int limit) {
  limit_ = std::max(limit, 0);
  // Reapplies the new limit: 5 turns "abcdefg" into "abcde" and sends onValueChanged, while text
  // that already fits changes nothing.
  setText(text_);
}

void InputField::activate() {
  if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
  UiSystem& ui = world().system<UiSystem>();
  ui.setFocusedField(this);
  focused_ = true;
  caret_ = utf8::length(text_);
  KeyboardType type = KeyboardType::Default;
  if (contentType == InputContentType::IntegerNumber || contentType == InputContentType::DecimalNumber) {
    type = KeyboardType::NumberPad;
  }
  ui.keyboard().show({text_, type, contentType == InputContentType::Standard, lineType != InputLineType::SingleLine,
                      contentType == InputContentType::Password});
}

void InputField::deactivate() {
  if (!focused_) return;
  // Cleared before anything else is called, so a nested deactivate returns at once and onEndEdit
  // is sent once per edit.
  focused_ = false;
  // The system may be absent; onEndEdit is still sent then.
  if (auto* ui = world().findSystem<UiSystem>()) {
    if (ui->focusedField() == this) ui->setFocusedField(nullptr);
    ui->keyboard().close();
  }
  onEndEdit_.invoke(text_);
}

// Keeps the characters the content type allows. It applies to typing only; setText does not pass
// through it.
std::string InputField::filtered(const std::string& typed) const {
  std::string out;
  const std::string clean = utf8::sanitizeTyped(typed);
  for (const char c : clean) {
    // Works byte by byte: the default case passes multi-byte characters through whole, while the
    // other listed types drop every byte outside ASCII.
    const auto u = static_cast<unsigned char>(c);
    const bool digit = u >= '0' && u <= '9';
    switch (contentType) {
      case InputContentType::IntegerNumber:
        // A minus is taken only at caret 0, as the first character of the insert, and when the
        // text has none yet.
        if (digit || (c == '-' && caret_ == 0 && out.empty() && text_.find('-') == std::string::npos)) out += c;
        break;
      case InputContentType::DecimalNumber:
        // The point is looked for in both the text and the insert, so "1.2.3" typed into an empty
        // field becomes "1.23".
        if (digit || (c == '.' && text_.find('.') == std::string::npos && out.find('.') == std::string::npos) ||
            (c == '-' && caret_ == 0 && out.empty() && text_.find('-') == std::string::npos)) {
          out += c;
        }
        break;
      case InputContentType::Alphanumeric:
        if (digit || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

void InputField::typeText(const std::string& utf8Text) {
  if (!focused_) return;
  // A lone newline is handled as the Return key, which inserts it without the filter but still
  // respects the limit.
  if (lineType == InputLineType::MultiLineNewline && utf8Text == "\n") return pressKey(UiKey::Return);
  std::string insert = filtered(utf8Text);
  if (limit_ > 0) {
    // The inner minimum keeps the unsigned subtraction from wrapping. With a limit of 10 and 8
    // characters present, room is 2 and "abc" goes in as "ab".
    const size_t room = size_t(limit_) - std::min(size_t(limit_), utf8::length(text_));
    if (utf8::length(insert) > room) insert = utf8::prefix(insert, room);
  }
  if (insert.empty()) return;
  changed(utf8::insertAt(text_, caret_, insert), caret_ + utf8::length(insert));
}

void InputField::pressKey(UiKey key) {
  if (!focused_) return;
  const size_t length = utf8::length(text_);
  // The caret is a gap between characters, from 0 to length; Backspace removes the character
  // before it, Delete the one after it.
  caret_ = std::min(caret_, length);
  switch (key) {
    case UiKey::Backspace:
      if (caret_ > 0) changed(utf8::eraseAt(text_, caret_ - 1), caret_ - 1);
      break;
    case UiKey::Delete:
      if (caret_ < length) changed(utf8::eraseAt(text_, caret_), caret_);
      break;
    case UiKey::Left: caret_ = caret_ > 0 ? caret_ - 1 : 0; break;
    case UiKey::Right: caret_ = std::min(caret_ + 1, length); break;
    case UiKey::Home: caret_ = 0; break;
    case UiKey::End: caret_ = length; break;
    case UiKey::Return:
      if (lineType == InputLineType::MultiLineNewline) {
        if (limit_ <= 0 || length < size_t(limit_)) changed(utf8::insertAt(text_, caret_, "\n"), caret_ + 1);
      } else {
        // onSubmit runs while the field is still focused; deactivate then sends onEndEdit.
        onSubmit_.invoke(text_);
        deactivate();
      }
      break;
    case UiKey::Escape: deactivate(); break;
    case UiKey::Tab: break;
  }
}

void InputField::changed(std::string next, size_t caret) {
  text_ = std::move(next);
  caret_ = caret;
  // Text, caret and label are all up to date before listeners run, so they can read the field's
  // new state.
  refreshDisplay();
  onValueChanged_.invoke(text_);
}

void InputField::refreshDisplay() {
  if (Text* t = textComponent.get()) {
    // What players type is shown as typed, tags and all.
    t->richText = false;
    // One star per character rather than per byte: "né" takes three bytes and shows two stars.
    t->setText(contentType == InputContentType::Password ? std::string(utf8::length(text_), '*') : text_);
  }
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::onPointerClick(const PointerEvent&) { activate(); }

FW_REGISTER_TYPE(InputField);

}  // namespace fw
