/*
 * Writes the round count into the label as decimal digits, ignoring the clip size; without a label
 * an update does nothing.
 */
#include "game/weapons/TextAmmoDisplay.h"

#include <string>

#include "engine/ui/Text.h"

namespace fw {

void TextAmmoDisplay::describe(TypeBuilder<TextAmmoDisplay>& t) {
  t.field("DisplayText", &TextAmmoDisplay::DisplayText);
}
FW_REGISTER_TYPE(TextAmmoDisplay);

void TextAmmoDisplay::UpdateAmount(int current, int /*max*/) {
  if (DisplayText) DisplayText->setText(std::to_string(current));
}

}  // namespace fw
