/*
 * The state behind the immediate-mode GUI of one world: the current event
 * and pass, the GUI transform, the skin, control ids, names and keyboard
 * focus, and the text cursor of the focused field. Gui's calls work on the
 * current world's context; UiSystem runs the passes.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/GuiEvent.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/Rect.h"

namespace fw {

class Component;
class UiSystem;
class World;

class GuiContext {
 public:
  explicit GuiContext(UiSystem& ui) : ui_(ui) {}

  // --- Passes (UiSystem) ---
  void queue(GuiEvent e) { queued_.push_back(std::move(e)); }
  // One pass per queued event, then layout and repaint (which fills `out`).
  void runPasses(World& world, DrawList& out);

  // --- What Gui's calls use ---
  GuiEvent& event() { return event_; }
  Mat4 matrix() const { return matrix_; }
  void setMatrix(const Mat4& m) { matrix_ = m; }
  GuiSkin& skin() { return skin_; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }

  uint64_t nextControlId();
  void setNextControlName(std::string name) { nextName_ = std::move(name); }
  void focusControl(const std::string& name);
  std::string nameOfFocusedControl() const;
  uint64_t keyboardControl() const { return keyboardControl_; }
  void setKeyboardControl(uint64_t id);
  size_t& cursor() { return cursor_; }
  // The control a press began on, until the release.
  uint64_t hotControl() const { return hotControl_; }
  void setHotControl(uint64_t id) { hotControl_ = id; }

  // The mouse in the space rectangles are written in (before the transform).
  Vec2 mouseInGuiSpace() const;
  // Drawing, in the repaint pass only.
  void drawStyled(const Rect& r, const std::string& text, const GuiStyle& style, bool background);

 private:
  void runPass(World& world, GuiEvent e);

  UiSystem& ui_;
  GuiEvent event_;
  std::vector<GuiEvent> queued_;
  Mat4 matrix_{1};
  Color color_ = Color::white();
  GuiSkin skin_;
  DrawList* out_ = nullptr;

  const Component* component_ = nullptr;
  uint64_t componentKey_ = 0;
  uint32_t counter_ = 0;
  std::string nextName_;
  std::map<std::string, uint64_t> names_;      // this pass
  std::map<std::string, uint64_t> lastNames_;  // the previous pass
  std::string pendingFocus_;
  uint64_t keyboardControl_ = 0;
  size_t cursor_ = 0;
  uint64_t hotControl_ = 0;
};

}  // namespace fw
