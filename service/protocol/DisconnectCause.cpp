/*
 * Maps a disconnect cause to a fixed text name by using its numeric value as an array index.
 */
#include "service/protocol/DisconnectCause.h"

#include <array>

namespace fw::service {

std::string_view disconnectCauseName(DisconnectCause cause) {
  // Entries follow the enum's numeric order: ServerTimeout is 5 and so picks the sixth.
  static constexpr std::array<std::string_view, kDisconnectCauseCount> kNames = {
      "none",
      "exception_on_connect",
      "dns_exception_on_connect",
      "server_address_invalid",
      "exception",
      "server_timeout",
      "client_timeout",
      "disconnect_by_server_logic",
      "disconnect_by_server_reason_unknown",
      "invalid_authentication",
      "custom_authentication_failed",
      "authentication_ticket_expired",
      "max_ccu_reached",
      "invalid_region",
      "operation_not_allowed_in_current_state",
      "disconnect_by_client_logic",
      "disconnect_by_operation_limit",
      "disconnect_by_disconnect_message",
  };
  const auto index = static_cast<std::size_t>(cause);
  // A cast value can lie outside the enumerators: 17 gives the last name, 18 gives "unknown".
  return index < kNames.size() ? kNames[index] : std::string_view("unknown");
}

}  // namespace fw::service
