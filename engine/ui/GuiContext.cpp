/*
 * Runs every active component's onGui once per queued event, then for layout and for repaint, and
 * holds the state those calls share. Before each component the transform, colour, control counter
 * and pending name are reset, so nothing set by one leaks into the next. Control ids combine a
 * component key with the counter, which lets focus and the hot control carry over between passes
 * and frames. Drawing goes to a list that is attached only during repaint.
 */
#include "engine/ui/GuiContext.h"

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiSystem.h"

namespace fw {

void GuiContext::runPasses(World& world, DrawList& out) {
  std::vector<GuiEvent> events;
  // Swapping empties the queue first, so an event queued from inside onGui waits for the next call
  // instead of changing the vector being walked.
  events.swap(queued_);
  for (auto& e : events) runPass(world, std::move(e));
  runPass(world, GuiEvent{GuiEventType::Layout});
  out.clear();
  out_ = &out;
  runPass(world, GuiEvent{GuiEventType::Repaint});
  out_ = nullptr;
}

void GuiContext::runPass(World& world, GuiEvent e) {
  event_ = std::move(e);
  // Names from the last pass are kept, so focusControl() can find a control that has not been
  // reached yet in this one.
  lastNames_ = std::move(names_);
  names_.clear();
  world.forEachActiveComponent(FrameHook::Gui, [&](Component& c) {
    matrix_ = Mat4(1);
    color_ = Color::white();
    component_ = &c;
    // Ids stay put while other components come and go.
    componentKey_ = std::hash<const void*>{}(&c) * 0x9E3779B97F4A7C15ull;
    counter_ = 0;
    nextName_.clear();
    world.guarded(c, "onGui", [&] { c.onGui(); });
  });
  component_ = nullptr;
  // A focus asked for before the named control was ever drawn.
  if (!pendingFocus_.empty()) {
    if (auto it = names_.find(pendingFocus_); it != names_.end()) {
      setKeyboardControl(it->second);
      pendingFocus_.clear();
    }
  }
}

uint64_t GuiContext::nextControlId() {
  // The count is shifted to leave the lowest bit free, and setting that bit keeps every id
  // nonzero, as 0 means no control. Counts 1, 2 and 3 mix in 2, 4 and 6, so ids within a component
  // differ.
  const uint64_t id = (componentKey_ ^ (uint64_t(++counter_) << 1)) | 1;
  if (!nextName_.empty()) {
    names_[nextName_] = id;
    if (pendingFocus_ == nextName_) {
      setKeyboardControl(id);
      pendingFocus_.clear();
    }
    nextName_.clear();
  }
  return id;
}

void GuiContext::focusControl(const std::string& name) {
  if (name.empty()) {
    setKeyboardControl(0);
    return;
  }
  if (auto it = names_.find(name); it != names_.end()) return setKeyboardControl(it->second);
  if (auto it = lastNames_.find(name); it != lastNames_.end()) return setKeyboardControl(it->second);
  // The name is unknown in both passes, so the request waits until nextControlId() meets it.
  pendingFocus_ = name;
}

std::string GuiContext::nameOfFocusedControl() const {
  if (keyboardControl_ == 0) return {};
  for (const auto* m : {&names_, &lastNames_}) {
    for (const auto& [name, id] : *m) {
      if (id == keyboardControl_) return name;
    }
  }
  return {};
}

void GuiContext::setKeyboardControl(uint64_t id) {
  // Focusing the same control again, as a focusControl() call in every onGui does, must not move
  // the cursor.
  if (id != keyboardControl_) cursor_ = size_t(-1);  // the field puts it at its end
  keyboardControl_ = id;
}

Vec2 GuiContext::mouseInGuiSpace() const {
  // Undoes the GUI transform: under a scale of 2, a mouse at x = 200 is at 100 in the units
  // rectangles use.
  const Vec4 p = glm::inverse(matrix_) * Vec4(event_.mousePosition, 0, 1);
  return Vec2(p);
}

void GuiContext::drawStyled(const Rect& r, const std::string& text, const GuiStyle& style, bool background) {
  if (!out_) return;
  const float h = ui_.screenSize().y;
  // GUI space (y down) to the screen (y up).
  const auto toScreen = [&](float x, float y) {
    const Vec4 p = matrix_ * Vec4(x, y, 0, 1);
    return Vec3(p.x, h - p.y, 0);
  };
  if (background && style.normal.background.a > 0) {
    DrawQuad q;
    // Quad corners start at the bottom-left, which with y down is the edge at r.y + r.height.
    q.corners = {toScreen(r.x, r.y + r.height), toScreen(r.x, r.y), toScreen(r.x + r.width, r.y),
                 toScreen(r.x + r.width, r.y + r.height)};
    q.color = style.normal.background * color_;
    out_->add(std::move(q));
  }
  if (text.empty()) return;
  DrawText t;
  // Text is laid out y-up in (x, -y) space, then flipped back with the
  // transform, so glyphs keep their orientation.
  const Mat4 flip = glm::scale(Mat4(1), Vec3(1, -1, 1));
  // On a screen 720 high with an identity matrix, GUI y = 10 is -10 in text space, 10 after the
  // first flip, -10 after the second and 710 once moved up, the same place toScreen() gives.
  t.transform = glm::translate(Mat4(1), Vec3(0, h, 0)) * flip * matrix_ * flip;
  // The rectangle's y is its lower edge: y = 130 with height 40 spans -170 to -130.
  t.rect = {r.x, -(r.y + r.height), r.width, r.height};
  t.alignment = style.alignment;
  t.wrap = style.wordWrap;
  const float size = float(style.fontSize > 0 ? style.fontSize : skin_.defaultFontSize);
  const Color c = style.normal.textColor * color_;
  if (style.richText) {
    t.runs = RichText::parse(text, c, size);
  } else {
    t.runs = {TextRun{text, c, size}};
  }
  out_->add(std::move(t));
}

}  // namespace fw
