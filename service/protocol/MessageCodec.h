// Turns messages into datagrams and untrusted datagrams back into messages.
//
// encode() appends one message to a buffer and fails (returns false, buffer
// unchanged) when a field is over its limit. decode*() accepts a datagram only
// when it is one well-formed message: known type byte, every field within its
// bounds, nothing left over, at most kMaxMessageBytes long. Anything else
// yields nullopt and the caller drops and counts it.
#pragma once

#include "service/protocol/Messages.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fw::service {

bool encode(const ClientMessage& message, std::vector<std::uint8_t>& out);
bool encode(const ServerMessage& message, std::vector<std::uint8_t>& out);

template <class M>
bool encodeOne(const M& message, std::vector<std::uint8_t>& out);

std::optional<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes);
std::optional<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes);

// The protocol version a hello datagram claims, read before the rest, so a
// client of another version gets told so even when its hello's layout differs.
std::optional<std::uint16_t> helloProtocolVersion(std::span<const std::uint8_t> bytes);

}  // namespace fw::service

#include "service/protocol/MessageCodec.inl"
