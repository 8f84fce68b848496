/*
 * A text input field. A click focuses it and opens the on-screen keyboard;
 * typed text goes in at the caret, never beyond characterLimit characters
 * (0: no limit); Return submits a one-line field (onSubmit, then onEndEdit),
 * and a press elsewhere ends editing (onEndEdit). The text shows in its text
 * label (with tags shown literally), the placeholder while it is empty.
 *
 *   nameField.setText(settings.getString("PlayerName"));
 *   nameField.onEndEdit().addListener([](const std::string& s) { ... });
 */
#pragma once

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiInput.h"

namespace fw {

enum class InputContentType { Standard, Password, IntegerNumber, DecimalNumber, Alphanumeric };
enum class InputLineType { SingleLine, MultiLineSubmit, MultiLineNewline };

class InputField : public Selectable, public PointerClickHandler {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  InputContentType contentType = InputContentType::Standard;
  InputLineType lineType = InputLineType::SingleLine;

  const std::string& text() const { return text_; }
  // Cut to the limit; onValueChanged when it changes.
  void setText(const std::string& text);
  void setTextWithoutNotify(const std::string& text);
  int characterLimit() const { return limit_; }
  void setCharacterLimit(int limit);
  size_t caretPosition() const { return caret_; }

  bool isFocused() const { return focused_; }
  void activate();
  void deactivate();
  // Typing while focused (UiSystem delivers it).
  void typeText(const std::string& utf8);
  void pressKey(UiKey key);

  UiEventT<std::string>& onValueChanged() { return onValueChanged_; }
  UiEventT<std::string>& onEndEdit() { return onEndEdit_; }
  UiEventT<std::string>& onSubmit() { return onSubmit_; }

  void onPointerClick(const PointerEvent& e) override;
  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<InputField>& t);

 private:
  std::string filtered(const std::string& typed) const;
  void changed(std::string next, size_t caret);
  void refreshDisplay();

  std::string text_;
  int limit_ = 0;
  size_t caret_ = 0;
  bool focused_ = false;
  UiEventT<std::string> onValueChanged_;
  UiEventT<std::string> onEndEdit_;
  UiEventT<std::string> onSubmit_;
};

}  // namespace fw
