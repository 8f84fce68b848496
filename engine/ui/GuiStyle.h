/*
 * How immediate-mode GUI controls look: text size, colour and alignment,
 * and a background colour. The world's skin holds the shared styles; code
 * may change them in place, and every control drawn with that style after
 * the change looks the new way:
 *
 *   GuiStyle& box = Gui::skin().box;
 *   box.alignment = TextAnchor::MiddleLeft;
 *   box.fontSize = 25;
 *   box.normal.textColor = Color::white();
 *
 * Rich-text tags are shown literally unless a style turns richText on, so
 * lines typed by players cannot restyle the screen.
 */
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/TextAnchor.h"

namespace fw {

struct GuiStyleState {
  Color textColor = Color::black();
  Color background = Color::clear();
};

struct GuiStyle {
  GuiStyleState normal;
  int fontSize = 0;  // 0: the skin's default size
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  bool richText = false;
};

struct GuiSkin {
  int defaultFontSize = 14;
  GuiStyle box{{{0.9f, 0.9f, 0.9f, 1}, {0, 0, 0, 0.5f}}, 0, TextAnchor::UpperCenter, false, false};
  GuiStyle label{{{0.9f, 0.9f, 0.9f, 1}, Color::clear()}, 0, TextAnchor::UpperLeft, true, false};
  GuiStyle textField{{{0.9f, 0.9f, 0.9f, 1}, {0.1f, 0.1f, 0.1f, 0.8f}}, 0, TextAnchor::MiddleLeft, false, false};
  GuiStyle button{{{0.9f, 0.9f, 0.9f, 1}, {0.3f, 0.3f, 0.3f, 0.9f}}, 0, TextAnchor::MiddleCenter, false, false};
};

}  // namespace fw
