/*
 * Reduces the many ways of writing a key name to one spelling, and tells whether a name belongs to
 * the keyboard. Both the code that stores key states and the code that looks them up go through
 * canonicalKeyName(), so a change to its rules affects both sides alike.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace fw {

// Spaces and underscores are dropped and letters lowered before the aliases are tried, so alias
// keys must be written that way: "Left Control" becomes "leftcontrol" and then "leftctrl".
// Applying it to its own result changes nothing. A name of only spaces or underscores gives an
// empty string.
std::string canonicalKeyName(std::string_view name) {
  std::string k;
  for (char c : name) {
    if (c != ' ' && c != '_') k.push_back(char(std::tolower(static_cast<unsigned char>(c))));
  }
  static const std::map<std::string, std::string, std::less<>> kAliases = {
      {"enter", "return"},
      {"esc", "escape"},
      {"uparrow", "up"},
      {"downarrow", "down"},
      {"leftarrow", "left"},
      {"rightarrow", "right"},
      {"leftcontrol", "leftctrl"},
      {"rightcontrol", "rightctrl"},
      {"mouseleft", "mouse0"},
      {"mouseright", "mouse1"},
      {"mousemiddle", "mouse2"},
      {"spacebar", "space"},
      {"del", "delete"},
      {"leftcommand", "leftgui"},
      {"rightcommand", "rightgui"},
  };
  // "Alpha1" is six characters long once lowered and becomes "1".
  if (k.size() == 6 && k.starts_with("alpha") && std::isdigit(static_cast<unsigned char>(k[5]))) return k.substr(5);
  if (const auto it = kAliases.find(k); it != kAliases.end()) return it->second;
  return k;
}

bool isKeyboardKeyName(std::string_view name) {
  const std::string k = canonicalKeyName(name);
  if (k.size() == 1) {
    const char c = k[0];
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("`-=[]\\;',./").find(c) != std::string_view::npos;
  }
  // Accepts f1 to f24. The nonzero first digit rejects "f0" and "f01", and the length limit keeps
  // the number small enough for stoi.
  if (k.size() >= 2 && k.size() <= 3 && k[0] == 'f' && k[1] != '0' &&
      std::all_of(k.begin() + 1, k.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::stoi(k.substr(1)) <= 24;
  if (k.size() == 7 && k.starts_with("keypad") && std::isdigit(static_cast<unsigned char>(k[6]))) return true;
  // The platform layer's names of the other keys, as canonicalKeyName spells them.
  static const std::set<std::string, std::less<>> kNamed = {
      "return",     "escape",      "backspace",  "tab",     "space",    "delete",      "insert",   "home",
      "end",        "pageup",      "pagedown",   "up",      "down",     "left",        "right",    "leftshift",
      "rightshift", "leftctrl",    "rightctrl",  "leftalt", "rightalt", "leftgui",     "rightgui", "capslock",
      "numlock",    "printscreen", "scrolllock", "pause",   "menu",     "keypadenter", "keypad+",  "keypad-",
      "keypad*",    "keypad/",     "keypad.",    "keypad="};
  // The set is searched with the canonical name, so an entry in an alias spelling such as "enter"
  // would never match.
  return kNamed.contains(k);
}

}  // namespace fw
