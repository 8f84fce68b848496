// Opens client connections by address, so the client logic can reconnect
// (regions, retries) without knowing the transport. An address the connector
// cannot use fails at once with the matching disconnect cause.
#pragma once

#include "service/protocol/DisconnectCause.h"
#include "service/transport/Transport.h"

#include <memory>
#include <string>

namespace fw::service {

struct ConnectResult {
  std::unique_ptr<ClientTransport> transport;  // null on failure
  DisconnectCause failure = DisconnectCause::None;
  std::string reason;
};

class ClientConnector {
 public:
  virtual ~ClientConnector() = default;
  virtual ConnectResult connect(const std::string& address) = 0;
};

}  // namespace fw::service
