#include "engine/render/GlFlavour.h"

namespace fw {

GlFlavour glFlavourFromLaunch(const std::map<std::string, std::string>& launch) {
  const auto it = launch.find("gl");
  if (it == launch.end()) return GlFlavour::Auto;
  if (it->second == "desktop") return GlFlavour::Desktop;
  if (it->second == "es") return GlFlavour::Es;
  return GlFlavour::Auto;
}

}  // namespace fw
