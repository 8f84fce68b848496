#include "service/transport/EnetLibrary.h"

#include <enet/enet.h>

#include <charconv>
#include <cstdlib>
#include <mutex>

namespace fw::service {

bool EnetLibrary::ensure(std::string* error) {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    ok = enet_initialize() == 0;
    if (ok) std::atexit(enet_deinitialize);
  });
  if (!ok && error) *error = "the network library could not be initialised";
  return ok;
}

// ENet's packet throttle shrinks a peer's send window and drops unreliable
// packets when round trips jitter; for small game messages that turns a
// brief stall into tens of milliseconds of queueing. Keep the window open.
void keepFullWindow(ENetPeer* peer) {
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

bool splitHostPort(const std::string& address, std::string& host, unsigned short& port) {
  const auto colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return false;
  unsigned value = 0;
  const char* first = address.data() + colon + 1;
  const char* last = address.data() + address.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || value == 0 || value > 65535) return false;
  host = address.substr(0, colon);
  port = static_cast<unsigned short>(value);
  return true;
}

}  // namespace fw::service
