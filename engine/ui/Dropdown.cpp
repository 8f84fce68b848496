/*
 * Keeps a chosen index in step with a caption and builds the option list as ordinary scene objects
 * each time it opens. show() puts a blocker and then a list with one row per option under the root
 * canvas, each clickable part carrying a DropdownItem that points back here. A click on one comes
 * back through setValue() and hide(), which destroys both objects. The list_ reference doubles as
 * the open or closed state, so it has to be set and reset together with the objects.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace fw {

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
  t.inherit<Selectable>()
      .field("captionText", &Dropdown::captionText)
      .field("options", &Dropdown::options)
      .field("value", &Dropdown::value_)
      .field("listColor", &Dropdown::listColor)
      .field("itemColor", &Dropdown::itemColor)
      .field("chosenItemColor", &Dropdown::chosenItemColor)
      .field("onValueChanged", &Dropdown::onValueChanged_)
      .handler("setValue", &Dropdown::setValue)
      .handler("show", &Dropdown::show)
      .handler("hide", &Dropdown::hide);
}

// With no options the index is 0, which is not a valid position in options, so callers test for
// empty before indexing.
int Dropdown::clamped(int v) const { return options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1); }

void Dropdown::onEnable() {
  Selectable::onEnable();
  // The stored value may lie outside the options, so it is brought into range before the caption
  // shows it; no event is sent.
  value_ = clamped(value_);
  refreshShownValue();
}

void Dropdown::onDisable() {
  hide();
  Selectable::onDisable();
}

void Dropdown::setValue(int v) {
  const int c = clamped(v);
  // The comparison uses the clamped index: with three options and value 2, setValue(7) becomes 2
  // and sends nothing.
  if (c == value_) return;
  // The value and caption are updated first, so listeners that read value() see the new choice.
  setValueWithoutNotify(c);
  onValueChanged_.invoke(value_);
}

void Dropdown::setValueWithoutNotify(int v) {
  value_ = clamped(v);
  refreshShownValue();
}

void Dropdown::refreshShownValue() {
  if (Text* t = captionText.get()) {
    t->setText(options.empty() ? std::string() : options[size_t(clamped(value_))]);
  }
}

void Dropdown::onPointerClick(const PointerEvent&) {
  if (!isInteractable()) return;
  if (isExpanded())
    hide();
  else
    show();
}

std::vector<SceneObject*> Dropdown::items() const {
  std::vector<SceneObject*> out;
  if (SceneObject* l = list_.get()) {
    for (Transform* c : l->transform().children()) out.push_back(&c->object());
  }
  return out;
}

void Dropdown::show() {
  // Rows are made from the options as they are now; changing options while the list is open does
  // not rebuild it.
  if (isExpanded() || options.empty()) return;
  Canvas* canvas = Canvas::of(object());
  const RectTransform* self = object().getComponent<RectTransform>();
  if (!canvas || !self) return;
  // The list and its blocker go on the root canvas, above everything in it.
  while (!canvas->isRoot()) canvas = Canvas::of(*canvas->object().parent());
  SceneObject& root = canvas->object();
  World& w = world();

  SceneObject& blocker = w.createObject("Blocker", &root);
  RectTransform::of(blocker).stretchToParent();
  // Fully transparent, yet it still takes touches, because hit testing ignores colour.
  blocker.addComponent<Image>().setColor(Color::clear());
  auto& blockerItem = blocker.addComponent<DropdownItem>();
  blockerItem.dropdown = this;
  blockerItem.index = -1;
  blocker_ = &blocker;

  // Below the drop-down, as wide as it, one row of its height per option.
  const auto corners = self->worldCorners();
  const Transform& rootT = root.transform();
  // Corners are taken into the root canvas's local space, so the width and row height are in the
  // units its children are laid out in.
  const Vec2 bottomLeft(rootT.inverseTransformPoint(corners[0]));
  const Vec2 topRight(rootT.inverseTransformPoint(corners[2]));
  const float width = topRight.x - bottomLeft.x;
  const float rowHeight = topRight.y - bottomLeft.y;

  SceneObject& list = w.createObject("Dropdown List", &root);
  auto& listRect = RectTransform::of(list);
  listRect.setAnchors(Vec2(0.5f), Vec2(0.5f));
  listRect.setPivot({0, 1});
  listRect.setSizeDelta({width, rowHeight * float(options.size())});
  // With its top-left corner as pivot, the list hangs from the drop-down's bottom-left corner. The
  // position is measured from the middle anchor, which matches bottomLeft when the root's local
  // origin is at its middle.
  listRect.setAnchoredPosition(bottomLeft);
  list.addComponent<Image>().setColor(listColor);
  list_ = &list;

  for (size_t i = 0; i < options.size(); ++i) {
    SceneObject& item = w.createObject("Item " + std::to_string(i) + ": " + options[i], &list);
    auto& r = RectTransform::of(item);
    r.setAnchors({0, 1}, {1, 1});
    r.setPivot({0.5f, 1});
    r.setSizeDelta({0, rowHeight});
    // Rows hang from the list's top edge: at a row height of 30, row 2 starts at -60, and four
    // rows fill the list's 120.
    r.setAnchoredPosition({0, -rowHeight * float(i)});
    item.addComponent<Image>().setColor(int(i) == value_ ? chosenItemColor : itemColor);
    auto& entry = item.addComponent<DropdownItem>();
    entry.dropdown = this;
    entry.index = int(i);

    SceneObject& label = w.createObject("Item Label", &item);
    RectTransform::of(label).stretchToParent();
    auto& text = label.addComponent<Text>();
    // The label covers its whole row, so it must leave touches to the row's image, whose object
    // holds the DropdownItem.
    text.setRaycastTarget(false);
    // Markup in an option is shown as written.
    text.richText = false;
    text.alignment = TextAnchor::MiddleCenter;
    if (const Text* caption = captionText.get()) {
      text.fontSize = caption->fontSize;
      text.setColor(caption->color());
    }
    text.setText(options[i]);
  }
}

void Dropdown::hide() {
  if (SceneObject* l = list_.get()) world().destroy(*l);
  if (SceneObject* b = blocker_.get()) world().destroy(*b);
  // Resetting here makes isExpanded() false as soon as hide() returns. Calling hide() on a closed
  // list does nothing.
  list_.reset();
  blocker_.reset();
}

FW_REGISTER_TYPE(Dropdown);

}  // namespace fw
