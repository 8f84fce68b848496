/*
 * Converts between message variants and bytes, choosing the layout by type byte. Decoding finds
 * the alternative with a matching kType, fills it through its fields() list and keeps it only if
 * the reader consumed everything without failing. Encoding visits the held alternative and passes
 * it to encodeOne().
 */
#include "service/protocol/MessageCodec.h"

#include "service/protocol/ByteReader.h"

namespace fw::service {
namespace {

// Tries the alternatives in order by compile-time recursion. The return value says only that the
// type was known; a malformed body also returns true but leaves result empty.
template <class Variant, std::size_t I = 0>
bool decodeAlternative(std::uint8_t type, ByteReader& reader, std::optional<Variant>& result) {
  if constexpr (I < std::variant_size_v<Variant>) {
    using M = std::variant_alternative_t<I, Variant>;
    if (static_cast<std::uint8_t>(M::kType) != type) return decodeAlternative<Variant, I + 1>(type, reader, result);
    M message;
    M::fields(reader, message);
    if (reader.complete()) result.emplace(std::move(message));
    return true;
  } else {
    return false;
  }
}

template <class Variant>
std::optional<Variant> decodeAny(std::span<const std::uint8_t> bytes) {
  std::optional<Variant> result;
  // Rejecting empty input first is what makes bytes[0] and subspan(1) below valid.
  if (bytes.empty() || bytes.size() > limits::kMaxMessageBytes) return result;
  ByteReader reader(bytes.subspan(1));
  decodeAlternative<Variant>(bytes[0], reader, result);
  return result;
}

template <class Variant>
bool encodeAny(const Variant& message, std::vector<std::uint8_t>& out) {
  return std::visit([&out](const auto& m) { return encodeOne(m, out); }, message);
}

}  // namespace

bool encode(const ClientMessage& message, std::vector<std::uint8_t>& out) { return encodeAny(message, out); }
bool encode(const ServerMessage& message, std::vector<std::uint8_t>& out) { return encodeAny(message, out); }

std::optional<ClientMessage> decodeClientMessage(std::span<const std::uint8_t> bytes) {
  return decodeAny<ClientMessage>(bytes);
}

std::optional<ServerMessage> decodeServerMessage(std::span<const std::uint8_t> bytes) {
  return decodeAny<ServerMessage>(bytes);
}

std::optional<std::uint16_t> helloProtocolVersion(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes[0] != static_cast<std::uint8_t>(MessageType::Hello)) return std::nullopt;
  ByteReader reader(bytes.subspan(1));
  std::uint32_t magic = 0;
  std::uint16_t version = 0;
  reader.u32(magic);
  reader.u16(version);
  // Tests failed() rather than complete(), since the rest of the hello is left unread.
  if (reader.failed() || magic != limits::kHelloMagic) return std::nullopt;
  return version;
}

}  // namespace fw::service
