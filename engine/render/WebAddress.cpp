#include "engine/render/WebAddress.h"

#include <SDL.h>

#include "engine/core/World.h"

namespace fw {

bool isWebAddress(const std::string& address) {
  const bool scheme = address.starts_with("https://") || address.starts_with("http://");
  if (!scheme || address.size() > 2048) return false;
  // No spaces, control characters or quotes: the address goes to another
  // program as one argument and must stay one.
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '\\' || c == '`') return false;
  }
  return true;
}

bool openWebAddress(World& world, const std::string& address) {
  if (!isWebAddress(address)) {
    world.log().warning("not opening \"" + address + "\": not an http or https address");
    return false;
  }
  if (world.options().headless) {
    world.log().info("web address (headless, not opened): " + address);
    return true;
  }
  // Starts the desktop's opener directly (no shell) and does not wait for it.
  if (SDL_OpenURL(address.c_str()) != 0) {
    world.log().warning("cannot open " + address + ": " + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace fw
