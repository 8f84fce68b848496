#include "engine/input/KeyNames.h"

#include <cctype>
#include <map>

namespace fw {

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
  if (k.size() == 6 && k.starts_with("alpha") && std::isdigit(static_cast<unsigned char>(k[5]))) return k.substr(5);
  if (const auto it = kAliases.find(k); it != kAliases.end()) return it->second;
  return k;
}

}  // namespace fw
