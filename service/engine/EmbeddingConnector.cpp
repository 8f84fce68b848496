/*
 * Turns an address into an ENet connection, first starting a server in this process when the
 * address has the embedded form and none is held yet.
 */
#include "service/engine/EmbeddingConnector.h"

#include <charconv>

namespace fw::service {

ConnectResult EmbeddingConnector::connect(const std::string& address) {
  constexpr std::string_view kScheme = "embedded:";
  if (address.rfind(kScheme, 0) != 0) return enet_.connect(address);

  unsigned port = 0;
  const char* first = address.data() + kScheme.size();
  const char* last = address.data() + address.size();
  const auto [ptr, ec] = std::from_chars(first, last, port);
  // The port must be the whole remainder: "embedded:70x" stops with ptr before last, while
  // "embedded:0" and "embedded:65536" parse but are out of range.
  if (ec != std::errc() || ptr != last || port == 0 || port > 65535) {
    return {nullptr, DisconnectCause::ServerAddressInvalid, "bad embedded server address " + address};
  }
  if (!hosted_) {
    std::string error;
    hosted_ = EmbeddedServer::start("127.0.0.1", static_cast<unsigned short>(port), config_, &error);
    if (onNote) {
      onNote(hosted_ ? "hosting the room service on " + hosted_->address()
                     : "joining the room service already running on port " + std::to_string(port));
    }
  }
  return enet_.connect("127.0.0.1:" + std::to_string(port));
}

}  // namespace fw::service
