/*
 * The event an immediate-mode GUI pass handles: one input event (a press,
 * release or drag of the mouse finger, a key or a typed character), or the
 * layout and repaint passes every frame has. Positions are GUI pixels,
 * (0, 0) at the top-left with y down, before the GUI transform.
 */
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiInput.h"

namespace fw {

enum class GuiEventType { MouseDown, MouseUp, MouseDrag, KeyDown, Layout, Repaint, Used };

struct GuiEvent {
  GuiEventType type = GuiEventType::Layout;
  Vec2 mousePosition{0};
  std::optional<UiKey> key;  // KeyDown with an editing key
  std::string character;     // KeyDown with one typed character (UTF-8)

  // Marks the event handled, so later controls in the pass ignore it.
  void use() { type = GuiEventType::Used; }
};

}  // namespace fw
