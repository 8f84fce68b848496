// Seeds for fuzzing the room service: one well-formed datagram of every
// message type, two batch frames, and the datagrams that put two clients into
// one room.
#pragma once

#include "service/protocol/MessageBatch.h"
#include "service/protocol/MessageCodec.h"
#include "service/transport/Transport.h"

#include <utility>
#include <vector>

namespace fw::service::fuzzing {

// Encodes each message into its own vector, then packs some of them into batches. Order matters at
// the end: the first batch picks its parts by their distance from the back of the list.
inline std::vector<std::vector<std::uint8_t>> messageSeeds() {
  std::vector<std::vector<std::uint8_t>> out;
  auto add = [&out](const auto& m) {
    out.emplace_back();
    encodeOne(m, out.back());
  };
  add(Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", "Bob"});
  add(Ping{});
  add(SetNickName{"Ann"});
  add(JoinLobby{});
  add(LeaveLobby{});
  add(CreateRoom{"r2", true, true, 4});
  add(JoinRoom{"r"});
  add(JoinRandomRoom{true});
  add(LeaveRoom{});
  // One argument of each of seven types, so a single seed reaches that many branches of the
  // argument coding.
  add(RemoteCall{
      5,
      "SendChat",
      {PlayerRef{1}, std::string("hi"), true, 1.5f, std::int32_t{3}, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0)}});
  // The same object id as in roomSetup(), so Destroy and TransformUpdate seeds name an object that
  // the first client has already created there.
  add(Instantiate{100001, "Grenade", {1, 2, 3}, {1, 0, 0, 0}});
  add(Destroy{100001});
  add(TransformUpdate{100001, {1, 2, 3}, {1, 0, 0, 0}});
  add(CloseConnection{2});
  add(Welcome{"srv"});
  add(DisconnectNotice{17, "bye"});
  add(RoomListUpdate{{{"a", 1, 8, true, false}}});
  add(JoinedRoom{"a", true, true, 8, 2, 1, false, {{1, "A"}, {2, "B"}}});
  add(OperationFailed{1, 1, "taken"});
  add(PlayerLeft{1, 2});
  add(RemoteCallRelay{1, 5, "PhotosMenyala", {}});
  add(InstantiateRelay{1, 100001, "Grenade", {0, 0, 0}, {1, 0, 0, 0}});
  // Batch frames: relays, and placements with a long name among them.
  MessageBatch batch;
  // The last two seeds at this point are the RemoteCallRelay and the InstantiateRelay; the batch
  // holds call, creation, call. Adding a seed in between changes what goes in.
  for (const auto& i : {out.size() - 2, out.size() - 1, out.size() - 2}) batch.add(out[i]);
  out.emplace_back(batch.datagram().begin(), batch.datagram().end());
  batch.clear();
  std::vector<std::uint8_t> bytes;
  encodeOne(TransformRelay{100001, {1, 2, 3}, {1, 0, 0, 0}}, bytes);
  batch.add(bytes);
  bytes.clear();
  // A nickname of exactly the maximum length, to put a part at its size limit beside a small one.
  encodeOne(PlayerEntered{{7, std::string(limits::kMaxNickName, 'n')}}, bytes);
  batch.add(bytes);
  out.emplace_back(batch.datagram().begin(), batch.datagram().end());
  return out;
}

// (peer, datagram); an empty datagram stands for the connection opening.
inline std::vector<std::pair<PeerId, std::vector<std::uint8_t>>> roomSetup() {
  // Order is part of the data: each peer opens and says Hello before anything else, and room "r"
  // is created before peer 2 joins it.
  std::vector<std::pair<PeerId, std::vector<std::uint8_t>>> out;
  auto add = [&out](PeerId peer, const auto& m) {
    std::vector<std::uint8_t> bytes;
    encodeOne(m, bytes);
    out.emplace_back(peer, std::move(bytes));
  };
  // Peers 1 to 3 are named p1 to p3. The third only enters the lobby, so scripts can also act from
  // outside the room.
  for (PeerId p = 1; p <= 3; ++p) {
    out.emplace_back(p, std::vector<std::uint8_t>{});
    add(p, Hello{limits::kHelloMagic, limits::kProtocolVersion, "fireworks", "1", "p" + std::to_string(p)});
  }
  add(1, CreateRoom{"r", true, true, 0});
  add(2, JoinRoom{"r"});
  add(3, JoinLobby{});
  add(1, Instantiate{100001, "Grenade", {0, 0, 0}, {1, 0, 0, 0}});
  return out;
}

}  // namespace fw::service::fuzzing
