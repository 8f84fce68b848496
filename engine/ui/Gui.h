/*
 * The immediate-mode GUI: controls drawn and handled by the call that names
 * them, from a component's onGui. onGui runs several times a frame: once per
 * input event (a press of the mouse finger, a key, a typed character), then
 * for layout and for repaint; only the repaint pass draws. Rectangles are in
 * GUI pixels, (0, 0) at the top-left and y down, carried to the screen by
 * the GUI transform (reset to identity before each onGui).
 *
 *   void RoomChat::onGui() {
 *     Gui::setMatrix(glm::scale(Mat4(1), Vec3(sw / 1280, sh / 720, 1)));
 *     Gui::setNextControlName("ChatField");
 *     Gui::label({5, 130, 200, 25}, "Say:", style);
 *     chatInput = Gui::textField({60, 130, 400, 40}, chatInput, 60, Gui::skin().box);
 *     Gui::focusControl("ChatField");
 *   }
 *
 * A text field takes typed text while it has keyboard focus (a press inside
 * it, or focusControl by name) and never returns more than maxLength
 * characters.
 */
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/Rect.h"

namespace fw {

class Gui {
 public:
  static void label(const Rect& r, const std::string& text);
  static void label(const Rect& r, const std::string& text, const GuiStyle& style);
  static void box(const Rect& r, const std::string& text);
  static void box(const Rect& r, const std::string& text, const GuiStyle& style);
  // True in the pass where a press that began on it is released on it.
  static bool button(const Rect& r, const std::string& text);
  static bool button(const Rect& r, const std::string& text, const GuiStyle& style);
  // A one-line field; maxLength < 0 means no cap.
  static std::string textField(const Rect& r, const std::string& text, int maxLength = -1);
  static std::string textField(const Rect& r, const std::string& text, int maxLength, const GuiStyle& style);

  static void setNextControlName(const std::string& name);
  static void focusControl(const std::string& name);
  static std::string nameOfFocusedControl();

  static Mat4 matrix();
  static void setMatrix(const Mat4& m);
  static GuiSkin& skin();
  // Multiplies the colour of everything drawn after it in this onGui.
  static Color color();
  static void setColor(Color c);
  static GuiEvent& currentEvent();
  // The screen's size in pixels.
  static Vec2 screenSize();
};

}  // namespace fw
