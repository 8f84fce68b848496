#include "engine/core/LaunchOptions.h"

#include <algorithm>

namespace fw {

static std::vector<LaunchOption>& table() {
  static std::vector<LaunchOption> options;
  return options;
}

bool LaunchOptions::declare(LaunchOption option) {
  auto& t = table();
  if (find(option.name)) return false;
  t.push_back(std::move(option));
  std::sort(t.begin(), t.end(), [](const LaunchOption& a, const LaunchOption& b) { return a.name < b.name; });
  return true;
}

const LaunchOption* LaunchOptions::find(const std::string& name) {
  for (const auto& o : table()) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

const std::vector<LaunchOption>& LaunchOptions::all() { return table(); }

}  // namespace fw
