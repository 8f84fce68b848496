// Bounds of the room service's wire protocol.
//
// Every message, string and count that crosses the wire has a ceiling here.
// The decoder refuses anything above them, so no peer can make the other side
// allocate, loop or store more than these figures allow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fw::service::limits {

// Bumped whenever a message's layout changes; peers of another version are
// refused during the handshake.
inline constexpr std::uint16_t kProtocolVersion = 7;  // 2: the server packs messages into batches; 3: room objects;
                                                      // 4: room objects change hands; 5: a join is handed
                                                      // over to the process that holds the room; 6: room
                                                      // objects are handed back; 7: the operator's
                                                      // announcements
// First four bytes of the hello message ("FWRS"), so stray datagrams are told
// apart from a client that merely speaks another version.
inline constexpr std::uint32_t kHelloMagic = 0x53525746;

inline constexpr std::size_t kMaxMessageBytes = 4096;
// A batch frame (several server messages in one datagram) stays under the
// transport's datagram size with room for its own headers and acknowledgements,
// so it is never split: an unreliable batch must stay unreliable.
inline constexpr std::size_t kMaxBatchBytes = 1200;
inline constexpr std::size_t kMaxBatchMessages = 64;
inline constexpr std::size_t kMaxAppId = 64;
inline constexpr std::size_t kMaxAppVersion = 32;
inline constexpr std::size_t kMaxNickName = 48;
inline constexpr std::size_t kMaxRoomName = 64;
inline constexpr std::size_t kMaxTemplateName = 64;
inline constexpr std::size_t kMaxMethodName = 64;
inline constexpr std::size_t kMaxStringArg = 512;
inline constexpr std::size_t kMaxArgs = 16;
inline constexpr std::size_t kMaxReason = 200;
inline constexpr std::size_t kMaxPlayersPerRoom = 255;
inline constexpr std::size_t kMaxRoomsPerListMessage = 48;
// An operator's announcement to every game (Announcement), in bytes.
inline constexpr std::size_t kMaxAnnouncement = 200;
// A server address handed to a client ("host:port").
inline constexpr std::size_t kMaxAddress = 128;

// View ids: [0, kViewIdRange) belong to scene objects (fixed ids from the
// scene file); a player's creations use [actor * kViewIdRange + 1, ...).
inline constexpr std::uint32_t kViewIdRange = 100000;
inline constexpr std::uint32_t kMaxActorNumber = 42000;  // keeps view ids in 32 bits

}  // namespace fw::service::limits
