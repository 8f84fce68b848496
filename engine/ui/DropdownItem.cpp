/*
 * Passes a click on to the drop-down, setting the value before hiding the list.
 */
#include "engine/ui/DropdownItem.h"

#include "engine/ui/Dropdown.h"

namespace fw {

void DropdownItem::onPointerClick(const PointerEvent&) {
  Dropdown* d = dropdown.get();
  if (!d) return;
  if (index >= 0) d->setValue(index);
  d->hide();
}

FW_REGISTER_TYPE(DropdownItem);

}  // namespace fw
