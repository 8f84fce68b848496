// The wire format: every message and batch survives a round trip, and the
// decoder refuses whatever is not exactly one well-formed, in-bounds message
// or batch frame.
#include "service/protocol/ByteReader.h"
#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace fw::service {
namespace {

// Encodes one sample message per struct, then checks that decoding and encoding again gives the
// same bytes and that damaged input is refused. The bytesOf overloads turn samples into wire bytes
// for the round-trip and batch tests, while the refusal tests patch valid bytes or build a message
// by hand, because the encoder turns down out-of-bounds values itself. Batch tests fill a
// MessageBatch, copy its datagram out and read it back through decodeServerDatagram, which also
// takes bare messages. The tests share no state, so their order does not matter.
std::vector<std::uint8_t> bytesOf(const ClientMessage& m) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(encode(m, out));
  return out;
}

std::vector<std::uint8_t> bytesOf(const ServerMessage& m) {
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(encode(m, out));
  return out;
}

std::vector<ClientMessage> sampleClientMessages() {
  const ValueList everyType = {
      true, std::int32_t{-7}, 2.5f, std::string("a b"), glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), PlayerRef{3}};
  return {Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", "Bob"},
          Ping{},
          SetNickName{"Ämelie"},
          JoinLobby{},
          LeaveLobby{},
          CreateRoom{"r1", false, true, 8},
          JoinRoom{"r1"},
          JoinRandomRoom{true},
          LeaveRoom{},
          RemoteCall{100001, "SendChat", everyType},
          Instantiate{100002, "Grenade", {1, 2, 3}, {0, 0, 1, 0}},
          Destroy{100002},
          TransformUpdate{7, {0, 1, 0}, {1, 0, 0, 0}},
          CloseConnection{2},
          RequestOwnership{100003},
          ReleaseOwnership{100003}};
}

std::vector<ServerMessage> sampleServerMessages() {
  return {Welcome{"srv"},
          DisconnectNotice{17, "removed"},
          Pong{},
          LobbyJoined{},
          RoomListUpdate{{{"a", 1, 8, true, false}, {"b", 0, 8, true, true}}},
          JoinedRoom{"a", true, true, 8, 2, 1, true, {{1, "Ann"}, {2, "Bob"}}},
          OperationFailed{1, 1, "taken"},
          PlayerEntered{{3, "Cy"}},
          PlayerLeft{1, 2},
          PlayerNickChanged{{2, "Bobby"}},
          RemoteCallRelay{2, 100001, "PhotosMenyala", {}},
          InstantiateRelay{2, 200001, "Grenade", {1, 2, 3}, {1, 0, 0, 0}},
          DestroyRelay{0, 200001},
          TransformRelay{200001, {4, 5, 6}, {1, 0, 0, 0}},
          LeftRoom{},
          OwnershipChanged{200001, 0, 2},
          HandOver{"Kota room", "10.0.0.7:4748"},
          Announcement{"Fireworks at nine in the square"}};
}

TEST(Protocol, EveryMessageRoundTripsAndEveryTruncationIsRefused) {
  for (const ClientMessage& m : sampleClientMessages()) {
    const auto bytes = bytesOf(m);
    const auto decoded = decodeClientMessage(bytes);
    ASSERT_TRUE(decoded) << "type " << int(bytes[0]);
    // Comparing the re-encoded bytes stands in for comparing the messages, so the message structs
    // need no equality operator.
    EXPECT_EQ(bytesOf(*decoded), bytes);
    // Starts at zero, so the empty input is tried too, and stops one byte short of the full
    // message. A message of one byte is therefore tried only as empty input.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(decodeClientMessage(std::span(bytes).first(n))) << "type " << int(bytes[0]) << " cut at " << n;
    }
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(decodeClientMessage(longer)) << "trailing byte after type " << int(bytes[0]);
  }
  for (const ServerMessage& m : sampleServerMessages()) {
    const auto bytes = bytesOf(m);
    const auto decoded = decodeServerMessage(bytes);
    ASSERT_TRUE(decoded) << "type " << int(bytes[0]);
    EXPECT_EQ(bytesOf(*decoded), bytes);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(decodeServerMessage(std::span(bytes).first(n))) << "type " << int(bytes[0]) << " cut at " << n;
    }
  }
}

TEST(Protocol, DirectionsDoNotMix) {
  EXPECT_FALSE(decodeServerMessage(bytesOf(ClientMessage{Ping{}})));
  EXPECT_FALSE(decodeClientMessage(bytesOf(ServerMessage{Pong{}})));
  // No client message is an announcement: a server cannot be made to pass one on.
  EXPECT_FALSE(decodeClientMessage(bytesOf(ServerMessage{Announcement{"from a client"}})));
  const std::vector<std::uint8_t> unknown = {200};
  EXPECT_FALSE(decodeClientMessage(unknown));
  EXPECT_FALSE(decodeClientMessage({}));
}

// Patches one field of a valid remote call and expects the decoder to refuse.
TEST(Protocol, OutOfBoundsFieldsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  // Writes the wire form by hand: type byte, 32-bit view id, 16-bit name length, the name's bytes,
  // an argument count in one byte, then the tagged values. It checks nothing, which is what lets
  // the cases below go past the limits.
  auto remoteCallWith = [](const std::string& method, const ValueList& args) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(MessageType::RemoteCall));
    ByteWriter w(out);
    w.u32(100001);
    w.u16(static_cast<std::uint16_t>(method.size()));
    out.insert(out.end(), method.begin(), method.end());
    // The count has one byte, so kMaxArgs + 1 must stay below 256. Otherwise it would wrap to a
    // small number and the case would test something else.
    w.u8(static_cast<std::uint8_t>(args.size()));
    for (const Value& v : args) w.value(v);
    return out;
  };
  cases.push_back({"method name over its limit", remoteCallWith(std::string(limits::kMaxMethodName + 1, 'a'), {})});
  // 0xC3 opens a two-byte sequence, but the name ends before the second byte.
  cases.push_back({"invalid UTF-8", remoteCallWith("bad\xC3", {})});
  // C0 AF spells "/" (U+002F) in two bytes where one is enough, a form UTF-8 forbids.
  cases.push_back({"overlong UTF-8", remoteCallWith("\xC0\xAF", {})});
  cases.push_back({"control character", remoteCallWith("a\nb", {})});
  cases.push_back({"NaN float", remoteCallWith("m", {std::numeric_limits<float>::quiet_NaN()})});
  cases.push_back({"infinite vector", remoteCallWith("m", {glm::vec3(0, INFINITY, 0)})});
  // This quaternion has length 5, while a rotation must have length 1.
  cases.push_back({"unnormalised rotation", remoteCallWith("m", {glm::quat(5, 0, 0, 0)})});
  cases.push_back({"too many arguments", remoteCallWith("m", ValueList(limits::kMaxArgs + 1, true))});
  {
    auto bytes = remoteCallWith("m", {true});
    // The sole argument is a bool, written as a tag byte and a value byte, so the last byte of the
    // message is its value.
    bytes.back() = 2;  // a bool that is neither 0 nor 1
    cases.push_back({"bool of 2", bytes});
  }
  {
    auto bytes = remoteCallWith("m", {true});
    // The tag sits just before the one-byte value, hence two from the end.
    bytes[bytes.size() - 2] = 42;  // unknown value tag
    cases.push_back({"unknown value tag", bytes});
  }
  {
    auto bytes = remoteCallWith("m", {std::string(10, 'x')});
    // The argument ends the message as tag, two length bytes and ten characters, so the length
    // lies 12 and 11 bytes from the end. Both set to 0xff claim 65535 characters where ten follow.
    bytes[bytes.size() - 12] = 0xff;  // string length far past the end
    bytes[bytes.size() - 11] = 0xff;
    cases.push_back({"string length past the end", bytes});
  }
  {
    // Claims 65535 rooms and carries none, so the decoder must refuse it without trusting the
    // count.
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(MessageType::RoomListUpdate), 0xff, 0xff};
    cases.push_back({"room count over its limit", bytes});
  }
  {
    std::vector<std::uint8_t> bytes(limits::kMaxMessageBytes + 1, 0);
    bytes[0] = static_cast<std::uint8_t>(MessageType::Ping);
    cases.push_back({"datagram over the size limit", bytes});
  }
  for (const Case& c : cases) {
    // Each case goes to both decoders. The remote calls already fail the server decoder by their
    // type, so for them this line is the telling one; for the room list it is the next.
    EXPECT_FALSE(decodeClientMessage(c.bytes)) << c.what;
    EXPECT_FALSE(decodeServerMessage(c.bytes)) << c.what;
  }
  // The control: the same handwritten layout with valid fields decodes, so the refusals above come
  // from the bad fields and not from the helper.
  EXPECT_TRUE(decodeClientMessage(remoteCallWith("ok", {std::int32_t{1}})));
}

TEST(Protocol, EncoderRefusesWhatTheDecoderWould) {
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(encode(ClientMessage{SetNickName{std::string(limits::kMaxNickName + 1, 'n')}}, out));
  EXPECT_FALSE(encode(ClientMessage{RemoteCall{1, "m", ValueList(limits::kMaxArgs + 1, 1.0f)}}, out));
  EXPECT_FALSE(encode(ClientMessage{RemoteCall{1, "m", {std::string(limits::kMaxStringArg + 1, 's')}}}, out));
  EXPECT_FALSE(encode(ServerMessage{Announcement{std::string(limits::kMaxAnnouncement + 1, 'a')}}, out));
  EXPECT_TRUE(out.empty());
}

TEST(Protocol, HelloVersionIsReadBeforeTheRest) {
  std::vector<std::uint8_t> bytes = bytesOf(ClientMessage{Hello{limits::kHelloMagic, 99, "x", "1", "n"}});
  // Type byte, magic and version fit in the first seven bytes, so the version can be told even
  // when the rest of the layout has changed.
  bytes.resize(7);  // a future hello whose tail we cannot parse
  EXPECT_EQ(helloProtocolVersion(bytes), 99);
  // Byte 0 is the message type, so byte 1 already belongs to the magic.
  bytes[1] ^= 0xff;  // wrong magic: not one of ours at all
  EXPECT_FALSE(helloProtocolVersion(bytes));
}

TEST(Protocol, BatchesCarryEveryServerMessageInOrderAndASingleOneBare) {
  const std::vector<ServerMessage> messages = sampleServerMessages();
  MessageBatch batch;
  std::vector<std::vector<std::uint8_t>> datagrams;
  for (const ServerMessage& m : messages) {
    const auto bytes = bytesOf(m);
    if (batch.add(bytes)) continue;
    // The batch is full: copy its bytes before clear() reuses it, then start the next datagram
    // with the message that did not fit. Skipping the retry would lose that message.
    datagrams.emplace_back(batch.datagram().begin(), batch.datagram().end());
    batch.clear();
    // An empty batch must take any of the samples; a second refusal would mean the message is too
    // long for batching.
    ASSERT_TRUE(batch.add(bytes));
  }
  // The loop emits a datagram only when a message fails to fit, so the last batch is still waiting
  // here.
  datagrams.emplace_back(batch.datagram().begin(), batch.datagram().end());
  std::vector<ServerMessage> received;
  for (const auto& d : datagrams) {
    EXPECT_LE(d.size(), limits::kMaxBatchBytes);
    // Decoding appends to received, so messages from successive datagrams line up in sending
    // order. The result counts dropped messages.
    EXPECT_EQ(decodeServerDatagram(d, received), 0u);
  }
  ASSERT_EQ(received.size(), messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(bytesOf(received[i]), bytesOf(messages[i])) << i;

  // One message goes bare, readable by a peer that knows nothing of batches.
  batch.clear();
  const auto notice = bytesOf(ServerMessage{DisconnectNotice{17, "bye"}});
  ASSERT_TRUE(batch.add(notice));
  EXPECT_EQ(std::vector<std::uint8_t>(batch.datagram().begin(), batch.datagram().end()), notice);
}

TEST(Protocol, BatchesAreBoundedByCountAndBytes) {
  const auto pong = bytesOf(ServerMessage{Pong{}});
  MessageBatch batch;
  std::size_t added = 0;
  while (batch.add(pong)) ++added;
  // A Pong is so short that the count limit is reached before the byte limit.
  EXPECT_EQ(added, limits::kMaxBatchMessages);

  batch.clear();
  const auto call = bytesOf(ServerMessage{RemoteCallRelay{2, 100001, "m", {std::string(100, 'x')}}});
  added = 0;
  while (batch.add(call)) ++added;
  // Each message costs its own size plus its length prefix, and the frame header is paid once. The
  // division rounds down because a message is never split.
  EXPECT_EQ(added, (limits::kMaxBatchBytes - MessageBatch::kHeaderBytes) / (call.size() + MessageBatch::kLengthBytes));
  EXPECT_LE(batch.datagram().size(), limits::kMaxBatchBytes);

  // Too long for any batch: it travels alone.
  batch.clear();
  // The strings alone make 1500 bytes, more than a batch may hold. Each stays within the limit for
  // one argument, so the message itself still encodes.
  const auto big = bytesOf(ServerMessage{
      RemoteCallRelay{2, 100001, "m", {std::string(500, 'x'), std::string(500, 'y'), std::string(500, 'z')}}});
  EXPECT_FALSE(batch.add(big));
  EXPECT_TRUE(batch.empty());
  // An empty message is refused as well; a length of zero is malformed inside a frame.
  EXPECT_FALSE(batch.add({}));
}

// Patches one part of a valid frame of two messages and expects the frame
// refused whole, or only the bad message dropped where the frame holds.
TEST(Protocol, MalformedBatchesAreRefused) {
  const auto pong = bytesOf(ServerMessage{Pong{}});
  const auto left = bytesOf(ServerMessage{PlayerLeft{1, 2}});
  MessageBatch batch;
  batch.add(pong);
  batch.add(left);
  // Layout the patches rely on: byte 0 is the batch type, byte 1 the count, bytes 2 and 3 the
  // first message's length with the low byte first, and byte 4 that message's type.
  const std::vector<std::uint8_t> good(batch.datagram().begin(), batch.datagram().end());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool frameHolds;   // the frame itself is well-formed
    std::size_t kept;  // messages that still decode
  };
  auto patched = [&good](std::size_t at, std::uint8_t value) {
    auto bytes = good;
    bytes[at] = value;
    return bytes;
  };
  auto longer = good;
  longer.push_back(0);
  auto cut = good;
  cut.pop_back();
  // One message that would be within the message bound, in a frame one byte
  // over the batch bound.
  std::vector<std::uint8_t> oversized = {static_cast<std::uint8_t>(MessageType::Batch), 1};
  // Two header bytes, two length bytes and this many more come to kMaxBatchBytes + 1.
  const std::size_t length = limits::kMaxBatchBytes - 3;
  oversized.push_back(static_cast<std::uint8_t>(length & 0xff));
  oversized.push_back(static_cast<std::uint8_t>(length >> 8));
  oversized.resize(oversized.size() + length, 0);
  std::vector<std::uint8_t> nested = {static_cast<std::uint8_t>(MessageType::Batch), 2};
  // The first inner message is itself a whole batch, the second a plain Pong. Both are shorter
  // than 256 bytes, so the high length byte is zero. The inner batch is dropped and the Pong kept.
  for (const auto& inner : {good, pong}) {
    nested.push_back(static_cast<std::uint8_t>(inner.size()));
    nested.push_back(0);
    nested.insert(nested.end(), inner.begin(), inner.end());
  }
  const std::vector<Case> cases = {
      {"well-formed", good, true, 2},
      {"count of zero", patched(1, 0), false, 0},
      {"count over the limit", patched(1, limits::kMaxBatchMessages + 1), false, 0},
      {"count above the messages present", patched(1, 3), false, 0},
      {"count below the messages present", patched(1, 1), false, 0},
      {"message length of zero", patched(2, 0), false, 0},
      {"message length past the end", patched(2, 200), false, 0},
      {"trailing byte", longer, false, 0},
      {"cut short", cut, false, 0},
      {"frame over the byte bound", oversized, false, 0},
      {"header only", {static_cast<std::uint8_t>(MessageType::Batch)}, false, 0},
      {"unknown message inside", patched(4, 200), true, 1},
      {"client message inside", patched(4, static_cast<std::uint8_t>(MessageType::Ping)), true, 1},
      {"batch inside a batch", nested, true, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::span<const std::uint8_t>> parts;
    EXPECT_EQ(splitBatch(c.bytes, parts), c.frameHolds) << c.what;
    std::vector<ServerMessage> out;
    const std::size_t dropped = decodeServerDatagram(c.bytes, out);
    EXPECT_EQ(out.size(), c.kept) << c.what;
    // With a sound frame, each message that fails to decode counts once: two parts with one kept
    // give 1. A broken frame counts as a single drop, whatever number of messages it claimed.
    EXPECT_EQ(dropped, c.frameHolds ? parts.size() - c.kept : 1u) << c.what;
    // Even the well-formed batch is refused here, since only decodeServerDatagram opens frames.
    // That is also what keeps batches from nesting.
    EXPECT_FALSE(decodeServerMessage(c.bytes)) << c.what;
  }
}

TEST(Protocol, CleanUtf8) {
  EXPECT_TRUE(isCleanUtf8("Bob"));
  EXPECT_TRUE(isCleanUtf8("\xE2\x82\xAC and \xF0\x9F\x8E\x86"));  // euro sign, firework emoji
  // ED A0 80 would be U+D800, half of a UTF-16 pair and not a character of its own.
  EXPECT_FALSE(isCleanUtf8("\xED\xA0\x80"));                      // surrogate
  // F4 90 80 80 would be U+110000, one past the last code point.
  EXPECT_FALSE(isCleanUtf8("\xF4\x90\x80\x80"));                  // past U+10FFFF
  EXPECT_FALSE(isCleanUtf8("\xE2\x82"));                          // cut short
  // The length is given because the string would otherwise end at the NUL, leaving a valid "a".
  EXPECT_FALSE(isCleanUtf8(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace fw::service
