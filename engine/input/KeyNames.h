/*
 * Key names as the game and the bindings file write them ("Escape",
 * "Return", "Space", "1", "Left Shift", "F11", "Mouse 0"). Lookups ignore
 * case and spaces and accept a few other spellings ("Alpha1", "LeftShift",
 * "Enter", "UpArrow", "Mouse Left").
 */
#pragma once

#include <string>
#include <string_view>

namespace fw {

// The one spelling key states are kept under.
std::string canonicalKeyName(std::string_view name);

// Whether the name, in any accepted spelling, is a key of the keyboard the
// platform layer reports (letters, digits, F1-F24, editing, arrow, modifier,
// keypad and punctuation keys); mouse buttons are not keys here.
bool isKeyboardKeyName(std::string_view name);

}  // namespace fw
