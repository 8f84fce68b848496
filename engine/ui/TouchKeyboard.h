/*
 * The on-screen keyboard. Opening it records what the game asked for (the
 * initial text, the keyboard type, autocorrection, one line or several,
 * masked input); the platform layer shows it (on the desktop, by starting
 * text input so typed characters arrive). While it is open, typed text also
 * collects in text().
 *
 *   TouchKeyboard::open("", KeyboardType::Default, false, false, true);
 */
#pragma once

#include <cstdint>
#include <string>

namespace fw {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress };

class TouchKeyboard {
 public:
  struct Request {
    std::string text;
    KeyboardType type = KeyboardType::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
  };

  // Opens the current world's keyboard.
  static TouchKeyboard& open(const std::string& text, KeyboardType type = KeyboardType::Default,
                             bool autocorrection = true, bool multiline = false, bool secure = false);

  void show(Request request);
  void close();
  bool isOpen() const { return open_; }
  const Request& request() const { return request_; }
  const std::string& text() const { return text_; }
  // Counts the requests, so a platform layer can tell a new one from the last.
  uint64_t openCount() const { return opens_; }

  // Typing while open (UiSystem).
  void typed(const std::string& text);
  void erased();

 private:
  Request request_;
  std::string text_;
  bool open_ = false;
  uint64_t opens_ = 0;
};

}  // namespace fw
