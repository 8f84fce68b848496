// Why a client's connection to the room service ended.
//
// The order is fixed and meaningful: the game treats the first fifteen causes
// (None up to OperationNotAllowedInCurrentState) as recoverable
// and the last three as the expected ends of a session. The numeric value
// also travels on the wire in disconnect notices.
#pragma once

#include <cstdint>
#include <string_view>

namespace fw::service {

enum class DisconnectCause : std::uint8_t {
  None = 0,
  ExceptionOnConnect = 1,
  DnsExceptionOnConnect = 2,
  ServerAddressInvalid = 3,
  Exception = 4,
  ServerTimeout = 5,
  ClientTimeout = 6,
  DisconnectByServerLogic = 7,
  DisconnectByServerReasonUnknown = 8,
  InvalidAuthentication = 9,
  CustomAuthenticationFailed = 10,
  AuthenticationTicketExpired = 11,
  MaxCcuReached = 12,
  InvalidRegion = 13,
  OperationNotAllowedInCurrentState = 14,
  DisconnectByClientLogic = 15,
  DisconnectByOperationLimit = 16,
  DisconnectByDisconnectMessage = 17,
};

inline constexpr int kDisconnectCauseCount = 18;

// Causes up to OperationNotAllowedInCurrentState are ones the game recovers
// from by showing its "connection lost" scene.
constexpr bool isRecoverable(DisconnectCause cause) {
  return static_cast<int>(cause) <= static_cast<int>(DisconnectCause::OperationNotAllowedInCurrentState);
}

constexpr bool isValidDisconnectCause(int value) { return value >= 0 && value < kDisconnectCauseCount; }

// Stable snake_case name, used in logs and the event trace.
std::string_view disconnectCauseName(DisconnectCause cause);

}  // namespace fw::service
