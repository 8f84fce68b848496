/*
 * Gives the region buttons one shared disconnect-then-connect sequence; they differ only in the
 * code they pass.
 */
#include "game/net/RegionSelect.h"

#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(RegionSelect);

void RegionSelect::connectTo(std::string_view code) {
  NetworkingService& net = NetworkingService::of(world());
  net.disconnect();
  net.connectToRegion(std::string(code));
}

}  // namespace fw
