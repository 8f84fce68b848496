/*
 * A drop-down list: a caption showing the chosen option; a click opens the
 * list of options over the canvas (with a blocker behind it, so a press
 * anywhere else closes it), and choosing one sets value (its index) and
 * invokes onValueChanged.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace fw {

class Dropdown : public Selectable, public PointerClickHandler {
 public:
  Ref<Text> captionText;
  std::vector<std::string> options;
  Color listColor{0.15f, 0.15f, 0.15f, 0.95f};
  Color itemColor{0.25f, 0.25f, 0.25f, 1};
  Color chosenItemColor{0.4f, 0.4f, 0.4f, 1};

  int value() const { return value_; }
  // Clamped to the options; onValueChanged when it changes.
  void setValue(int v);
  void setValueWithoutNotify(int v);
  UiEventT<int>& onValueChanged() { return onValueChanged_; }
  void refreshShownValue();

  void show();
  void hide();
  bool isExpanded() const { return bool(list_); }
  // The list's item objects while it is shown.
  std::vector<SceneObject*> items() const;

  void onPointerClick(const PointerEvent& e) override;
  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Dropdown>& t);

 private:
  int clamped(int v) const;
  int value_ = 0;
  UiEventT<int> onValueChanged_;
  Ref<SceneObject> list_;
  Ref<SceneObject> blocker_;
};

}  // namespace fw
