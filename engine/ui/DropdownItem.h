/*
 * One entry of an open drop-down list (or, with index −1, the blocker behind
 * it): a click chooses the entry, or closes the list.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerEvent.h"

namespace fw {

class Dropdown;

class DropdownItem : public Component, public PointerClickHandler {
 public:
  Ref<Dropdown> dropdown;
  int index = -1;

  void onPointerClick(const PointerEvent& e) override;
};

}  // namespace fw
