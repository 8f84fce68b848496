// The room service end to end on the in-memory network: one server, two or
// three clients, a clock the tests step.
#include "MemoryRoomFixture.h"

namespace fw::service::testing {
namespace {

using Rooms = std::vector<RoomRecord>;

// Plain fixture for the tests that run with the server's default configuration. The throttling and
// churning tests further down use fixtures of their own, because they need other limits.
class RoomService : public MemoryRoomFixture {};

// The watcher sits in the lobby throughout, so its roomLists hold the first full list followed by
// the later updates. The test reads them in three stages: after two rooms are made, from a second
// lobby peer, and after the public room empties.
TEST_F(RoomService, LobbyListsVisibleRoomsAndReportsRemovals) {
  TestPeer& watcher = connectedPeer("watcher");
  ASSERT_TRUE(watcher.events.has("joined_lobby"));
  ASSERT_EQ(watcher.events.roomLists.size(), 1u);  // the (empty) full list
  EXPECT_TRUE(watcher.events.roomLists[0].empty());

  TestPeer& host = creator("host", "public");
  // The first option is visibility, the second whether the room is open, the third the player
  // limit. A limit of 0 does not mean no seats: the next test lets a guest into a room made with
  // these same values.
  creator("hider", "secret", RoomOptions{false, true, 0});
  step();
  // Flattens every list so far into one sequence of names. A removal would show up as "public
  // removed", so comparing with just "public" rules out the hidden room, a repeated entry and an
  // early removal together.
  std::vector<std::string> seen;
  for (const Rooms& list : watcher.events.roomLists) {
    for (const RoomRecord& r : list) seen.push_back(r.name + (r.removedFromList ? " removed" : ""));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"public"}));

  // A second watcher gets the full list at once.
  TestPeer& late = connectedPeer("late");
  ASSERT_EQ(late.events.roomLists.size(), 1u);
  ASSERT_EQ(late.events.roomLists[0].size(), 1u);
  EXPECT_EQ(late.events.roomLists[0][0].name, "public");
  EXPECT_EQ(late.events.roomLists[0][0].playerCount, 1);

  // The last player leaving takes the room off the list.
  host.client->leaveRoom();
  step();
  ASSERT_FALSE(watcher.events.roomLists.empty());
  // The newest list's last record is the removal. It still carries the room's name, which is how a
  // lobby client knows what to drop from its list.
  const RoomRecord& last = watcher.events.roomLists.back().back();
  EXPECT_EQ(last.name, "public");
  EXPECT_TRUE(last.removedFromList);
  EXPECT_EQ(host.events.matching("left_room").size(), 1u);
  // Leaving a room ends back on the master server, not in a disconnect, so this must be the very
  // last event the host recorded.
  EXPECT_EQ(host.events.events.back(), "connected_to_master");
}

// One guest makes three attempts in a row. The two failures must leave it able to try again, and
// only the last attempt, with the exact spelling, gets in.
TEST_F(RoomService, InvisibleRoomIsJoinedByExactNameOnly) {
  creator("host", "Secret", RoomOptions{false, true, 0});
  TestPeer& guest = connectedPeer("guest", false);
  guest.client->joinRoom("secret");  // names are case-sensitive
  // A plain step() is long enough for a request to reach the server and its answer to come back,
  // so the outcome can be checked right after it.
  step();
  // Failures are recorded as the event's name, a space and the numeric failure code, so the
  // expected strings are built from the enum.
  EXPECT_TRUE(guest.events.has("join_failed " + std::to_string(int(FailureCode::RoomNotFound))));
  guest.client->joinRandomRoom();  // hidden rooms are not matched at random
  step();
  EXPECT_TRUE(guest.events.has("join_random_failed " + std::to_string(int(FailureCode::NoRoomAvailable))));
  guest.client->joinRoom("Secret");
  step();
  EXPECT_TRUE(guest.client->inRoom());
  EXPECT_EQ(guest.client->currentRoom()->players.size(), 2u);
}

// The same guest runs through all the cases, so each failure must also leave the client fit for
// the next request.
TEST_F(RoomService, CreateAndJoinFailuresCarryCodeAndMessage) {
  // With a limit of 1 the creator takes the only seat, so the room is full from the start. The
  // other room has seats but is not open. Together they leave nothing for a random join to match.
  creator("host", "full", RoomOptions{true, true, 1});
  creator("closer", "closed", RoomOptions{true, false, 0});
  // One row of the table: what to try, and the single event and code it must produce. The what
  // text only labels a failing check.
  struct Case {
    const char* what;
    std::function<void(RoomClient&)> attempt;
    std::string event;
    FailureCode code;
  };
  const std::vector<Case> cases = {
      {"taken name", [](RoomClient& c) { c.createRoom("full"); }, "create_failed", FailureCode::RoomNameTaken},
      {"missing room", [](RoomClient& c) { c.joinRoom("nowhere"); }, "join_failed", FailureCode::RoomNotFound},
      {"full room", [](RoomClient& c) { c.joinRoom("full"); }, "join_failed", FailureCode::RoomFull},
      {"closed room", [](RoomClient& c) { c.joinRoom("closed"); }, "join_failed", FailureCode::RoomClosed},
      {"nothing open at random", [](RoomClient& c) { c.joinRandomRoom(); }, "join_random_failed",
       FailureCode::NoRoomAvailable},
  };
  TestPeer& guest = connectedPeer("guest", false);
  for (const Case& c : cases) {
    // Clearing first lets the check below compare the whole event log, so an extra callback fails
    // the test just as a missing one does.
    guest.events.clear();
    c.attempt(*guest.client);
    step();
    EXPECT_EQ(guest.events.events, (std::vector<std::string>{c.event + " " + std::to_string(int(c.code))})) << c.what;
    EXPECT_FALSE(guest.events.failureMessage.empty()) << c.what;
    EXPECT_FALSE(guest.client->inRoom()) << c.what;
  }
}

TEST_F(RoomService, JoinRandomOrCreateMakesARoomWhenNoneIsOpen) {
  TestPeer& first = connectedPeer("first", false);
  first.client->joinRandomOrCreateRoom();
  // The first room must exist on the server before the second player asks. Otherwise this would
  // not show that the second request joins an open room instead of making another.
  step();
  ASSERT_TRUE(first.client->inRoom());
  EXPECT_EQ(first.events.matching("created_room").size(), 1u);
  EXPECT_FALSE(first.client->currentRoom()->name.empty());  // a generated name

  TestPeer& second = connectedPeer("second", false);
  second.client->joinRandomOrCreateRoom();
  step();
  ASSERT_TRUE(second.client->inRoom());
  EXPECT_EQ(second.client->currentRoom()->name, first.client->currentRoom()->name);
  // Both calls were the same, so the missing created_room event is what tells the joiner from the
  // creator.
  EXPECT_FALSE(second.events.has("created_room"));
}

TEST_F(RoomService, EmptyNamesGetUniqueRooms) {
  TestPeer& a = connectedPeer("a", false);
  TestPeer& b = connectedPeer("b", false);
  // Both requests go out before the clock moves, so neither client has seen the other's room when
  // it asks. Only distinct generated names let both succeed.
  a.client->createRoom("");
  b.client->createRoom("");
  step();
  ASSERT_TRUE(a.client->inRoom() && b.client->inRoom());
  EXPECT_NE(a.client->currentRoom()->name, b.client->currentRoom()->name);
}

// Follows one room through three joins, the master's disconnect and a fourth join. Numbers are
// given in join order, so the checks can name players 1, 2 and 3 directly.
TEST_F(RoomService, ActorNumbersPlayerTableAndMasterMigration) {
  // The references to the peers stay in use while more peers are added, so the fixture has to keep
  // earlier peers at the same address.
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = joiner("Cy", "r");
  EXPECT_EQ(ann.client->localPlayer()->actorNumber(), 1);
  EXPECT_EQ(bob.client->localPlayer()->actorNumber(), 2);
  EXPECT_EQ(cy.client->localPlayer()->actorNumber(), 3);
  EXPECT_TRUE(ann.client->isMasterClient());
  EXPECT_FALSE(bob.client->isMasterClient());

  // The table includes the local player, as the same record.
  const CurrentRoom& room = *bob.client->currentRoom();
  // The table is keyed by actor number, not by position: at(2) is Bob because he joined second.
  ASSERT_EQ(room.players.size(), 3u);
  EXPECT_EQ(room.players.at(2), bob.client->localPlayer());
  EXPECT_EQ(room.players.at(1)->nickName(), "Ann");
  EXPECT_TRUE(room.players.at(1)->isMasterClient());
  // The number is padded to two digits and the name quoted, so actor 1 prints as #01.
  EXPECT_EQ(room.players.at(1)->toString(), "#01 'Ann'");

  // Player-entered records are the table's records.
  ASSERT_EQ(ann.events.entered.size(), 2u);
  EXPECT_EQ(ann.events.entered[0], ann.client->player(2));

  // Taken before the disconnect, because Ann's record is gone from the table afterwards. Holding
  // it lets the test compare it with the one handed to the player_left event.
  const PlayerPtr annOnCy = cy.client->player(1);
  ann.client->disconnect();
  step();
  // Actors 2 and 3 remain, and both clients must agree that 2 is the new master. Bob checks his
  // own state, Cy checks her record of Bob.
  EXPECT_TRUE(bob.client->isMasterClient());
  EXPECT_TRUE(cy.client->player(2)->isMasterClient());
  EXPECT_EQ(cy.events.matching("player_left"), (std::vector<std::string>{"player_left 1"}));
  EXPECT_TRUE(cy.events.has("master_switched 2"));
  ASSERT_EQ(cy.events.left.size(), 1u);
  EXPECT_EQ(cy.events.left[0], annOnCy);  // identity, not just the name
  EXPECT_EQ(cy.client->currentRoom()->players.size(), 2u);

  // A later joiner gets the next number, never a reused one.
  TestPeer& dee = joiner("Dee", "r");
  EXPECT_EQ(dee.client->localPlayer()->actorNumber(), 4);
  EXPECT_EQ(dee.client->masterClient()->nickName(), "Bob");
}

TEST_F(RoomService, NickNameChangesReachTheSameRecord) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  // This pointer is taken before the rename and read after it, so the test passes only if Ann's
  // client updates the record in place. Code that keeps a player record relies on that.
  const PlayerPtr bobOnAnn = ann.client->player(2);
  bob.client->setNickName("Robert");
  step();
  EXPECT_EQ(bobOnAnn->nickName(), "Robert");
  EXPECT_EQ(bob.client->nickName(), "Robert");
  // A hundred letters and a newline make 101 characters. There is no step before the check, so the
  // client itself does the trimming, at once.
  bob.client->setNickName(std::string(100, 'x') + "\n");
  EXPECT_EQ(bob.client->nickName().size(), limits::kMaxNickName);  // cut to fit, control characters dropped
}

// Checks the two paths of a remote call: the sender runs it locally inside remoteCall, and the
// others get it through the server. The local flag on the recorded event tells the two apart.
TEST_F(RoomService, RemoteCallRunsOnTheSenderAtOnceAndOnOthersAfterTheDelay) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = joiner("Cy", "r");
  // instantiate returns the view id at once. The step after it gives the other peers time to learn
  // of the grenade before a call is aimed at it.
  const std::uint32_t view = ann.client->instantiate("Grenade", {0, 1, 0}, {1, 0, 0, 0});
  step();

  bob.client->remoteCall(view, "SendChat", {PlayerRef{2}, std::string("hi there")});
  // Inside the send, before it returns:
  EXPECT_EQ(bob.events.matching("rpc"), (std::vector<std::string>{"rpc " + std::to_string(view) + " SendChat from 2"}));
  EXPECT_TRUE(bob.events.calls.back().local);
  EXPECT_TRUE(ann.events.matching("rpc").empty());

  // A relayed call crosses the network twice, to the server and on to the peer, so half of kDelay
  // is too early. The next step brings the total to two and a half times kDelay, plus a little.
  step(kDelay * 0.5);
  EXPECT_TRUE(ann.events.matching("rpc").empty());  // still on its way
  step(kDelay * 2 + 0.02);
  for (TestPeer* peer : {&ann, &cy}) {
    ASSERT_EQ(peer->events.calls.size(), 1u);
    const RemoteCallEvent& call = peer->events.calls[0];
    // The sender is compared as a record, so each peer must resolve the actor number to the same
    // object its player table holds.
    EXPECT_EQ(call.sender, peer->client->player(2));  // stamped by the server
    EXPECT_FALSE(call.local);
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(std::get<PlayerRef>(call.args[0]).actorNumber, 2);
    EXPECT_EQ(std::get<std::string>(call.args[1]), "hi there");
  }
  EXPECT_EQ(bob.events.calls.size(), 1u);  // not echoed back to the sender
}

// What one pass owes a peer arrives in one datagram, in the order it was
// sent; placement updates travel apart from it, and a kick's notice follows
// what was already due to the kicked player.
TEST_F(RoomService, OnePassOfRelaysSharesADatagramInOrder) {
  TestPeer& ann = creator("Ann", "r");
  // A raw peer sends and receives protocol messages without a RoomClient on top, so the test can
  // count the datagrams and see the order of the messages inside them.
  RawPeer raw(network_);
  raw.hello();
  step();
  raw.send(JoinRoom{"r"});
  step();
  const std::uint32_t view = ann.client->instantiate("Grenade", {0, 1, 0}, {1, 0, 0, 0});
  step();
  // Throws away the handshake, the join and the creation of the grenade, so the count below covers
  // only the pass with the twenty calls.
  raw.drain();

  // Calls and placements are sent alternately, each carrying its index: the calls as an argument,
  // the placements as the height. The index shows afterwards whether anything was lost, merged or
  // reordered.
  for (std::int32_t i = 0; i < 20; ++i) {
    ann.client->remoteCall(view, "Count", {i});
    ann.client->sendTransform(view, {0, static_cast<float>(i), 0}, {1, 0, 0, 0});
  }
  step();
  const auto relays = raw.drain();
  EXPECT_EQ(raw.datagrams.size(), 2u);  // the calls, and the placements
  std::vector<std::int32_t> calls;
  std::vector<float> heights;
  for (const ServerMessage& m : relays) {
    // The relays are sorted by kind, because order is promised within the calls and within the
    // placements, not between the two groups. All twenty placements are expected, so none may be
    // replaced by a newer one.
    if (const auto* call = std::get_if<RemoteCallRelay>(&m)) calls.push_back(std::get<std::int32_t>(call->args.at(0)));
    if (const auto* move = std::get_if<TransformRelay>(&m)) heights.push_back(move->position.y);
  }
  std::vector<std::int32_t> expectedCalls(20);
  std::vector<float> expectedHeights(20);
  for (int i = 0; i < 20; ++i) expectedCalls[i] = i, expectedHeights[i] = static_cast<float>(i);
  EXPECT_EQ(calls, expectedCalls);
  EXPECT_EQ(heights, expectedHeights);

  // The call and the kick fall into the same pass. The call was sent first, so the kicked player
  // must still receive it before the notice, and the connection closes only after both.
  ann.client->remoteCall(view, "Count", {std::int32_t{99}});
  ASSERT_TRUE(ann.client->closeConnection(*ann.client->player(2)));
  step();
  const auto last = raw.drain();
  ASSERT_EQ(last.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<RemoteCallRelay>(last[0]));
  EXPECT_TRUE(std::holds_alternative<DisconnectNotice>(last[1]));
  EXPECT_TRUE(raw.closed);
}

// Neither client waits for the server nor drops the other's call as a duplicate. Each runs its own
// at once and the other's on arrival, so Ann sees 1 then 2 while Bob sees 2 then 1.
TEST_F(RoomService, CrossingIgnitionsRunTwiceEverywhere) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  const std::uint32_t view = ann.client->instantiate("petasandefaultVariant", {}, {1, 0, 0, 0});
  step();
  ann.client->remoteCall(view, "PhotosMenyala", {});
  bob.client->remoteCall(view, "PhotosMenyala", {});  // before Ann's reached Bob
  step();
  const std::string line = "rpc " + std::to_string(view) + " PhotosMenyala from ";
  EXPECT_EQ(ann.events.matching("rpc"), (std::vector<std::string>{line + "1", line + "2"}));
  EXPECT_EQ(bob.events.matching("rpc"), (std::vector<std::string>{line + "2", line + "1"}));
}

// A joiner gets the room's present state, not its history. Ann creates, moves and destroys objects
// and makes a call before Bob arrives, and the checks sort out which of that reaches him.
TEST_F(RoomService, LateJoinerSeesExistingObjectsWhereTheyAreButNoPastCalls) {
  TestPeer& ann = creator("Ann", "r");
  const std::uint32_t first = ann.client->instantiate("Player", {1, 1, 1}, {1, 0, 0, 0});
  const std::uint32_t second = ann.client->instantiate("Lighter", {2, 0, 0}, {1, 0, 0, 0});
  const std::uint32_t gone = ann.client->instantiate("Grenade", {3, 0, 0}, {1, 0, 0, 0});
  // The trailing space in the pattern matters: it matches the object events and leaves out
  // created_room, which Ann also has from making the room.
  EXPECT_EQ(ann.events.matching("created ").size(), 3u);  // created here at once
  ann.client->remoteCall(first, "PickUp", {});
  ann.client->sendTransform(first, {5, 1, 5}, {1, 0, 0, 0});
  ann.client->destroy(gone);
  step();

  TestPeer& bob = joiner("Bob", "r");
  // The destroyed grenade is simply missing, and the other two arrive in the order they were
  // created, each with its original owner.
  EXPECT_EQ(bob.events.matching("created "),
            (std::vector<std::string>{"created " + std::to_string(first) + " Player owner 1",
                                      "created " + std::to_string(second) + " Lighter owner 1"}));
  // The object was created at (1, 1, 1) and then moved to (5, 1, 5). The creation sent to Bob must
  // carry the later position, as he never gets the earlier move.
  EXPECT_EQ(bob.events.creations[0].position, glm::vec3(5, 1, 5));
  EXPECT_EQ(bob.events.creations[0].owner, bob.client->player(1));
  EXPECT_TRUE(bob.events.matching("rpc").empty());
  EXPECT_FALSE(bob.client->isOwnedLocally(first));
  EXPECT_TRUE(ann.client->isOwnedLocally(first));
  EXPECT_EQ(bob.client->ownerOf(first), bob.client->player(1));
}

// Ownership is checked twice, first in the client, which sends nothing, and then in the server. A
// raw peer is needed for the second half, because RoomClient would stop the request itself.
TEST_F(RoomService, OnlyTheOwnerDestroysAndTheServerEnforcesIt) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  const std::uint32_t view = ann.client->instantiate("Grenade", {}, {1, 0, 0, 0});
  step();
  EXPECT_FALSE(bob.client->destroy(view));  // refused at home, with a log line
  EXPECT_EQ(bob.logs, (std::vector<std::string>{"destroy of view " + std::to_string(view) +
                                                " refused: not owned by this client"}));
  step();
  EXPECT_FALSE(bob.events.has("destroyed " + std::to_string(view)));  // nothing was sent

  // A client that skips its own check is refused by the server.
  RawPeer rogue(network_);
  rogue.hello("rogue");
  step();
  rogue.send(JoinRoom{"r"});
  step();
  // Read after the rogue has joined, so the difference below comes from its two requests alone:
  // one destroy and one move.
  const auto beforeRefused = server_->stats().refused;
  rogue.send(Destroy{view});
  rogue.send(TransformUpdate{view, {9, 9, 9}, {1, 0, 0, 0}});
  step();
  const auto answers = rogue.drain();
  const OperationFailed* refusal = findMessage<OperationFailed>(answers);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->code, static_cast<std::int16_t>(FailureCode::NotOwner));
  EXPECT_EQ(server_->stats().refused, beforeRefused + 2);
  EXPECT_FALSE(ann.events.has("destroyed " + std::to_string(view)));
  EXPECT_EQ(ann.events.transforms, 0);

  ann.client->destroy(view);
  step();
  EXPECT_TRUE(bob.events.has("destroyed " + std::to_string(view)));
  // The owner gets the destroyed event for her own object as well, so game code can clean up in
  // one place on all clients.
  EXPECT_TRUE(ann.events.has("destroyed " + std::to_string(view)));
}

TEST_F(RoomService, ServerStampsSendersAndViewIdsCannotBeForged) {
  TestPeer& ann = creator("Ann", "r");
  RawPeer rogue(network_);
  rogue.hello();
  step();
  rogue.send(JoinRoom{"r"});
  step();
  rogue.drain();
  // An id from Ann's range, and a reused one, are both refused.
  rogue.send(Instantiate{1 * limits::kViewIdRange + 7, "Grenade", {}, {1, 0, 0, 0}});
  rogue.send(Instantiate{2 * limits::kViewIdRange, "Grenade", {}, {1, 0, 0, 0}});
  rogue.send(RemoteCall{5, "SendChat", {PlayerRef{1}, std::string("I am Ann")}});
  step();
  EXPECT_TRUE(ann.events.matching("created ").empty());
  // Only the call gets through. Its arguments name actor 1, yet the sender Ann sees is 2, so a
  // receiver should trust the sender field and not a player named in the arguments.
  ASSERT_EQ(ann.events.calls.size(), 1u);
  EXPECT_EQ(ann.events.calls[0].sender->actorNumber(), 2);  // the args may lie, the stamp does not
}

// Both players own an object of the same kind, so the only thing that can decide which one goes is
// the owner. The late joiner confirms that the server's own list has shrunk to Ann's.
TEST_F(RoomService, LeavingPlayersObjectsAreDestroyedForAll) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  const std::uint32_t bobs = bob.client->instantiate("Player", {}, {1, 0, 0, 0});
  const std::uint32_t anns = ann.client->instantiate("Player", {}, {1, 0, 0, 0});
  step();
  bob.client->leaveRoom();
  step();
  EXPECT_TRUE(ann.events.has("destroyed " + std::to_string(bobs)));
  EXPECT_FALSE(ann.events.has("destroyed " + std::to_string(anns)));
  TestPeer& cy = joiner("Cy", "r");
  EXPECT_EQ(cy.events.matching("created ").size(), 1u);
}

// A scene's items are the room's: they stay when their creator leaves, and
// the master client of the moment owns them.
TEST_F(RoomService, RoomObjectsStayWithTheRoomAndFollowTheMasterClient) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  // The last argument makes this a room object. Without it the item would belong to Ann and go
  // away with her, as in the test before.
  const std::uint32_t item = ann.client->instantiate("Item", {}, {1, 0, 0, 0}, true);
  step();
  // The item has no lasting owner of its own, so ownerActorOf answers with the current master's
  // number: Ann's here, and Bob's once she has left.
  EXPECT_EQ(bob.client->ownerActorOf(item), ann.client->localPlayer()->actorNumber());
  EXPECT_TRUE(ann.client->isOwnedLocally(item));
  EXPECT_FALSE(bob.client->isOwnedLocally(item));
  EXPECT_FALSE(bob.client->destroy(item));
  ann.client->leaveRoom();
  step();
  EXPECT_FALSE(bob.events.has("destroyed " + std::to_string(item)));
  EXPECT_TRUE(bob.client->isOwnedLocally(item));
  TestPeer& cy = joiner("Cy", "r");
  EXPECT_EQ(cy.events.matching("created ").size(), 1u);
  EXPECT_EQ(cy.client->ownerActorOf(item), bob.client->localPlayer()->actorNumber());
  // Cy is refused because she is not the master, and Bob is allowed although he did not create the
  // item.
  EXPECT_FALSE(cy.client->destroy(item));
  EXPECT_TRUE(bob.client->destroy(item));
  step();
  EXPECT_TRUE(cy.events.has("destroyed " + std::to_string(item)));
}

// Two players ask for the same room item in the same frame: the first the
// server hears gets it and every peer learns so; the other is refused and
// stays refused while the taker is there; the item goes back to the room
// (not away) when its taker leaves, and a late joiner learns who holds it.
TEST_F(RoomService, ARoomItemGoesToTheFirstAskerAndBackToTheRoomWhenTheyLeave) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = joiner("Cy", "r");
  const std::uint32_t item = ann.client->instantiate("Item", {}, {1, 0, 0, 0}, true);
  step();
  ASSERT_TRUE(bob.client->heldByRoom(item));
  // True means only that the request was sent. Cy gets true as well and is refused later, so
  // callers must wait for the owner to change or for the refusal event.
  EXPECT_TRUE(bob.client->requestOwnership(item));
  EXPECT_TRUE(cy.client->requestOwnership(item));
  EXPECT_TRUE(cy.client->ownershipRequested(item));
  step();
  const std::int32_t bobActor = bob.client->localPlayer()->actorNumber();
  for (TestPeer* p : {&ann, &bob, &cy}) {
    EXPECT_EQ(p->client->ownerActorOf(item), bobActor);
    EXPECT_FALSE(p->client->heldByRoom(item));
  }
  EXPECT_TRUE(bob.client->isOwnedLocally(item));
  EXPECT_FALSE(ann.client->isOwnedLocally(item));  // the master client no longer places it
  EXPECT_FALSE(cy.client->isOwnedLocally(item));
  // The answer clears the pending mark even when it is a refusal, so the client can ask again, as
  // Cy does further down.
  EXPECT_FALSE(cy.client->ownershipRequested(item));
  EXPECT_TRUE(cy.events.has("ownership refused " + std::to_string(item)));
  EXPECT_FALSE(bob.events.has("ownership refused " + std::to_string(item)));

  // Only the new owner moves it now.
  ann.client->sendTransform(item, {9, 9, 9}, {1, 0, 0, 0});
  bob.client->sendTransform(item, {1, 2, 3}, {1, 0, 0, 0});
  step();
  EXPECT_EQ(cy.events.lastPosition, glm::vec3(1, 2, 3));

  TestPeer& dee = joiner("Dee", "r");
  EXPECT_EQ(dee.client->ownerActorOf(item), bobActor);
  EXPECT_TRUE(cy.client->requestOwnership(item));  // asked again: still Bob's
  step();
  EXPECT_EQ(cy.client->ownerActorOf(item), bobActor);

  bob.client->leaveRoom();
  step();
  for (TestPeer* p : {&ann, &cy, &dee}) {
    EXPECT_FALSE(p->events.has("destroyed " + std::to_string(item)));
    EXPECT_TRUE(p->client->heldByRoom(item));
  }
  // With Bob gone the item is the room's again, so it follows the master client, who is still Ann.
  // It is then free to be taken, and Dee's request succeeds where Cy's had failed.
  EXPECT_TRUE(ann.client->isOwnedLocally(item));
  EXPECT_TRUE(dee.client->requestOwnership(item));
  step();
  EXPECT_TRUE(dee.client->isOwnedLocally(item));
}

// A holder gives a room item back; then anyone may take it. Nobody else can
// give it back for the holder.
TEST_F(RoomService, ARoomItemHandedBackByItsHolderIsFreeForTheNextAsker) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = joiner("Cy", "r");
  const std::uint32_t item = ann.client->instantiate("Item", {}, {1, 0, 0, 0}, true);
  step();
  EXPECT_FALSE(bob.client->releaseOwnership(item)) << "the room holds it";
  EXPECT_TRUE(bob.client->requestOwnership(item));
  step();
  const std::int32_t bobActor = bob.client->localPlayer()->actorNumber();
  EXPECT_FALSE(cy.client->releaseOwnership(item)) << "not Cy's to give back";
  // A client that skips that check changes nothing either.
  RawPeer rogue(network_);
  rogue.hello("rogue");
  step();
  rogue.send(JoinRoom{"r"});
  step();
  const auto refused = server_->stats().refused;
  rogue.send(ReleaseOwnership{item});
  step();
  EXPECT_EQ(server_->stats().refused, refused + 1);
  EXPECT_EQ(ann.client->ownerActorOf(item), bobActor);
  EXPECT_FALSE(ann.client->heldByRoom(item));

  EXPECT_TRUE(bob.client->releaseOwnership(item));
  step();
  for (TestPeer* p : {&ann, &bob, &cy}) {
    EXPECT_TRUE(p->client->heldByRoom(item));
    EXPECT_TRUE(p->events.has("ownership " + std::to_string(item) + " " + std::to_string(bobActor) + " to 0"));
  }
  EXPECT_TRUE(cy.client->requestOwnership(item));
  step();
  EXPECT_TRUE(cy.client->isOwnedLocally(item));
}

// Only the room's own objects change hands.
TEST_F(RoomService, APlayersOwnObjectIsNotHandedOver) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  const std::uint32_t grenade = ann.client->instantiate("Grenade", {}, {1, 0, 0, 0});
  step();
  EXPECT_FALSE(bob.client->heldByRoom(grenade));
  // Refused in the client, since the grenade belongs to a player and not to the room. Compare the
  // room item above, where the same call returns true.
  EXPECT_FALSE(bob.client->requestOwnership(grenade));
  step();
  EXPECT_TRUE(ann.client->isOwnedLocally(grenade));
  EXPECT_EQ(bob.client->ownerActorOf(grenade), ann.client->localPlayer()->actorNumber());
}

TEST_F(RoomService, SceneObjectsBelongToTheMasterClient) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  // No client instantiates this id. It stands for an object that is part of the scene, and
  // ownership checks work on it without any creation message.
  constexpr std::uint32_t kMeteor = 12;
  EXPECT_TRUE(ann.client->isOwnedLocally(kMeteor));
  EXPECT_FALSE(bob.client->isOwnedLocally(kMeteor));
  EXPECT_FALSE(bob.client->destroy(kMeteor));
  ann.client->sendTransform(kMeteor, {1, 2, 3}, {1, 0, 0, 0});
  bob.client->sendTransform(kMeteor, {7, 7, 7}, {1, 0, 0, 0});  // not sent: not its owner
  step();
  EXPECT_EQ(bob.events.lastPosition, glm::vec3(1, 2, 3));
  // Zero covers two things: Bob's move was not passed on, and Ann's own move was not echoed back
  // to her.
  EXPECT_EQ(ann.events.transforms, 0);

  EXPECT_TRUE(ann.client->destroy(kMeteor));
  step();
  EXPECT_TRUE(bob.events.has("destroyed 12"));
  // A late joiner learns that the scene object is gone.
  TestPeer& cy = joiner("Cy", "r");
  // A destroyed grenade can just be left out of what a joiner is sent. A scene object has no
  // creation message to leave out, so its removal has to be announced.
  EXPECT_TRUE(cy.events.has("destroyed 12"));

  // Master migration hands the scene objects over.
  ann.client->leaveRoom();
  step();
  // Object 12 is already destroyed, so the handover is checked on the next scene id.
  EXPECT_TRUE(bob.client->isOwnedLocally(kMeteor + 1));
}

// Tries the kick three ways: by an ordinary client, by a raw peer that skips the client's check,
// and by the master. The first two must leave Cy, actor 3, in the room.
TEST_F(RoomService, OnlyTheMasterClientMayKick) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = joiner("Cy", "r");

  EXPECT_FALSE(bob.client->closeConnection(*bob.client->player(3)));  // refused at home
  RawPeer rogue(network_);
  rogue.hello();
  step();
  rogue.send(JoinRoom{"r"});
  step();
  rogue.send(CloseConnection{3});
  step();
  EXPECT_TRUE(cy.client->inRoom());
  const auto answers = rogue.drain();
  const OperationFailed* refusal = findMessage<OperationFailed>(answers);
  ASSERT_NE(refusal, nullptr);
  EXPECT_EQ(refusal->code, static_cast<std::int16_t>(FailureCode::NotMasterClient));
  EXPECT_FALSE(ann.client->closeConnection(*ann.client->localPlayer()));  // not oneself

  // Clears the logs so that Cy's can be compared as a whole: left_room comes first, then the
  // disconnect with its cause, and nothing else.
  ann.events.clear();
  bob.events.clear();
  cy.events.clear();
  ASSERT_TRUE(ann.client->closeConnection(*ann.client->player(3)));
  step();
  EXPECT_EQ(cy.events.events,
            (std::vector<std::string>{
                "left_room", "disconnected " + std::to_string(int(DisconnectCause::DisconnectByDisconnectMessage))}));
  EXPECT_TRUE(ann.events.has("player_left 3"));
  EXPECT_TRUE(bob.events.has("player_left 3"));
  EXPECT_EQ(ann.client->currentRoom()->players.size(), 3u);  // Ann, Bob and the rogue
}

TEST_F(RoomService, DisconnectRaisesLeftRoomFirstWithTheClientCause) {
  TestPeer& ann = creator("Ann", "r");
  ann.events.clear();
  ann.client->disconnect();
  // The connection counts as closed as soon as disconnect returns, but the events are checked only
  // after a step.
  EXPECT_FALSE(ann.client->isConnected());
  step();
  EXPECT_EQ(ann.events.events,
            (std::vector<std::string>{
                "left_room", "disconnected " + std::to_string(int(DisconnectCause::DisconnectByClientLogic))}));

  // Outside a room only the disconnect is raised.
  TestPeer& bob = connectedPeer("Bob");
  bob.events.clear();
  bob.client->disconnect();
  step();
  // 15 is the number behind DisconnectByClientLogic, the cause checked by name above. Writing it
  // out also pins the enum's value.
  EXPECT_EQ(bob.events.events, (std::vector<std::string>{"disconnected 15"}));
}

TEST_F(RoomService, LostServerEndsInLeftRoomThenServerTimeout) {
  TestPeer& ann = creator("Ann", "r");
  ann.events.clear();
  // With the network cut no notice can reach Ann, so her client has to conclude from the silence
  // alone that the server is gone.
  network_.setCut(true);
  step(12.0);
  EXPECT_EQ(
      ann.events.events,
      (std::vector<std::string>{"left_room", "disconnected " + std::to_string(int(DisconnectCause::ServerTimeout))}));
  EXPECT_FALSE(ann.client->inRoom());
}

TEST_F(RoomService, ServerShutdownIsReportedAsServerLogic) {
  TestPeer& ann = creator("Ann", "r");
  ann.events.clear();
  server_->shutdown();
  step();
  EXPECT_EQ(ann.events.events, (std::vector<std::string>{"left_room", "disconnected 7"}));
  // The reason text travels with the notice and stays readable on the client after the connection
  // has ended.
  EXPECT_EQ(ann.client->lastDisconnectReason(), "the server is shutting down");
}

TEST_F(RoomService, RegionsAndTheirFailures) {
  TestPeer& p = addPeer("p");
  // An unknown region makes the call return false, and the failure is still reported as an event,
  // so a caller that listens only to events learns of it too.
  EXPECT_FALSE(p.client->connectToRegion("mars"));
  step();
  EXPECT_EQ(p.events.events,
            (std::vector<std::string>{"disconnected " + std::to_string(int(DisconnectCause::InvalidRegion))}));
  // What a region button does: disconnect, then connect at once; the old
  // connection's end is reported before the new one's start.
  bool first = true;
  for (const std::string_view code : RegionConfig::codes()) {
    p.events.clear();
    p.client->disconnect();
    ASSERT_TRUE(p.client->connectToRegion(code)) << code;
    step();
    const std::vector<std::string> expected = first
                                                  ? std::vector<std::string>{"connected_to_master"}
                                                  : std::vector<std::string>{"disconnected 15", "connected_to_master"};
    EXPECT_EQ(p.events.events, expected) << code;
    EXPECT_EQ(p.client->currentRegion(), code);
    first = false;
  }
  EXPECT_EQ(RegionConfig::codes().size(), 14u);
}

TEST_F(RoomService, VersionAndApplicationMismatchesAreRefusedWithAReason) {
  struct Case {
    Hello hello;
    std::string reasonPart;
  };
  // One version too new and one too old must both be refused. The last row has the right version,
  // so only its application id can be the reason.
  const std::vector<Case> cases = {
      {Hello{limits::kHelloMagic, limits::kProtocolVersion + 1, "fireworks", "1", "n"}, "protocol version"},
      {Hello{limits::kHelloMagic, limits::kProtocolVersion - 1, "fireworks", "1", "n"}, "protocol version"},
      {Hello{limits::kHelloMagic, limits::kProtocolVersion, "another-game", "1", "n"}, "application id"},
  };
  for (const Case& c : cases) {
    RawPeer raw(network_);
    raw.send(c.hello);
    step();
    const auto answers = raw.drain();
    const DisconnectNotice* notice = findMessage<DisconnectNotice>(answers);
    ASSERT_NE(notice, nullptr) << c.reasonPart;
    // Alone and bare, so a client from before batches can read it too.
    ASSERT_EQ(raw.datagrams.size(), 1u);
    // The first byte is the message type itself, with no batch wrapping around it, which is what
    // lets an older client make sense of the refusal.
    EXPECT_EQ(raw.datagrams[0][0], static_cast<std::uint8_t>(MessageType::DisconnectNotice));
    EXPECT_EQ(notice->cause, static_cast<std::uint8_t>(DisconnectCause::InvalidAuthentication));
    EXPECT_NE(notice->reason.find(c.reasonPart), std::string::npos) << notice->reason;
    EXPECT_TRUE(raw.closed);
  }
  EXPECT_EQ(server_->stats().players, 0u);
}

TEST_F(RoomService, MalformedInputIsCountedAndHarmless) {
  TestPeer& ann = creator("Ann", "r");
  RawPeer raw(network_);
  raw.hello();
  step();
  raw.send(JoinRoom{"r"});
  step();
  const auto before = server_->stats().malformed;
  // Four inputs, each counted once: an empty datagram, one starting with 0xff, a remote call cut
  // short, and a well-formed hello that is wrong only because the peer has already sent one.
  raw.sendBytes({});
  raw.sendBytes({0xff, 1, 2, 3});
  raw.sendBytes({static_cast<std::uint8_t>(MessageType::RemoteCall), 1, 0});
  raw.send(Hello{});  // a second hello
  step();
  EXPECT_EQ(server_->stats().malformed, before + 4);
  EXPECT_TRUE(ann.events.matching("rpc").empty());
  ann.client->remoteCall(1, "still works", {});
  step();
  // Two players are Ann and the raw peer: four bad messages are counted but do not get the sender
  // removed.
  EXPECT_EQ(server_->stats().players, 2u);
}

TEST_F(RoomService, SilentAndHandshakelessClientsTimeOut) {
  RawPeer mute(network_);  // never says hello
  RawPeer quiet(network_);
  quiet.hello();
  step(1.0);
  // Only the peer that said hello counts as a player. A bare connection does not.
  EXPECT_EQ(server_->stats().players, 1u);
  step(16.0);
  EXPECT_TRUE(mute.closed || !mute.drain().empty() || mute.closed);
  const auto answers = quiet.drain();
  const DisconnectNotice* notice = findMessage<DisconnectNotice>(answers);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->cause, static_cast<std::uint8_t>(DisconnectCause::ClientTimeout));
  EXPECT_EQ(server_->stats().players, 0u);

  // A well-behaved idle client keeps itself alive with pings.
  TestPeer& idle = connectedPeer("idle");
  // Longer than the 17 in which the quiet peer was dropped, so the client survives only by sending
  // something of its own accord.
  step(30.0);
  EXPECT_TRUE(idle.client->isConnectedAndReady());
}

class ThrottledRoomService : public MemoryRoomFixture {
 protected:
  // Static because it runs as an argument to the base constructor, before the fixture object is
  // ready. The limits are small so that a few dozen messages exceed them.
  static ServerConfig tight() {
    ServerConfig c;
    c.messagesPerSecond = 20;
    c.messageBurst = 20;
    c.maxPlayers = 3;
    return c;
  }
  ThrottledRoomService() : MemoryRoomFixture(tight()) {}
};

TEST_F(ThrottledRoomService, FloodsAreThrottledThenCutOff) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  // With a burst of 20 refilled at 20 a second, a step of 0.2 adds about 4, so some 24 of the 30
  // calls can pass at best.
  for (int i = 0; i < 30; ++i) bob.client->remoteCall(1, "spam", {});
  step(0.2);
  EXPECT_LT(ann.events.calls.size(), 30u);
  EXPECT_GT(server_->stats().throttled, 0u);
  // A modest excess only costs the sender the surplus messages. It takes the much larger flood
  // below to end the connection.
  EXPECT_TRUE(bob.client->inRoom());

  for (int i = 0; i < 200; ++i) bob.client->remoteCall(1, "spam", {});
  step(0.3);
  EXPECT_TRUE(bob.events.has("disconnected " + std::to_string(int(DisconnectCause::DisconnectByOperationLimit))));
}

TEST_F(ThrottledRoomService, FullServerRefusesWithMaxUsersCause) {
  connectedPeer("a");
  connectedPeer("b");
  connectedPeer("c");
  // The three peers before fill maxPlayers. The fourth is added and connected by hand, because its
  // connection is meant to fail.
  TestPeer& d = addPeer("d");
  d.client->connectUsingSettings();
  step();
  EXPECT_EQ(d.events.events,
            (std::vector<std::string>{"disconnected " + std::to_string(int(DisconnectCause::MaxCcuReached))}));
}

// Coming and going must never lock a room: numbers are reused once the fresh
// ones run out, and every number handed out still makes valid view ids.
class ChurningRoomService : public MemoryRoomFixture {
 protected:
  // Each round below sends 2000 messages in a short step, so both the message limits and the room
  // change limits are raised out of the way. Otherwise throttling would swallow joins and spoil
  // the count.
  static ServerConfig roomy() {
    ServerConfig c;
    c.messagesPerSecond = 1e6;
    c.messageBurst = 1e6;
    c.roomChangeBurst = 1e6;
    c.roomChangesPerSecond = 1e6;
    return c;
  }
  ChurningRoomService() : MemoryRoomFixture(roomy()) {}
};

TEST_F(ChurningRoomService, ActorNumbersStayUsableAfterFiftyThousandJoins) {
  TestPeer& ann = creator("Ann", "r");
  RawPeer churner(network_);
  churner.hello();
  step(0.1);
  constexpr int kJoins = 50000;
  int joined = 0;
  std::int32_t highest = 0;
  // Fifty rounds of a thousand joins and leaves. Ann stays in the room throughout, so it is never
  // emptied and made anew, which could start the numbering again.
  for (int round = 0; round < kJoins / 1000; ++round) {
    for (int i = 0; i < 1000; ++i) {
      churner.send(JoinRoom{"r"});
      churner.send(LeaveRoom{});
    }
    step(0.1);
    for (const ServerMessage& m : churner.drain()) {
      if (const auto* j = std::get_if<JoinedRoom>(&m)) {
        ++joined;
        // Keeps the largest number handed out. If numbers were never reused it would climb with
        // the joins; it has to stay within kMaxActorNumber.
        highest = std::max(highest, j->localActor);
      }
    }
    // Ann is told of the arrivals and departures, so her log is emptied each round to keep it from
    // growing through all 50000.
    ann.events.clear();
  }
  EXPECT_EQ(joined, kJoins);
  EXPECT_LE(highest, static_cast<std::int32_t>(limits::kMaxActorNumber));

  // Late joiners still get numbers of their own, and their creations reach the room.
  TestPeer& bob = joiner("Bob", "r");
  TestPeer& cy = joiner("Cy", "r");
  const std::int32_t bobActor = bob.client->localPlayer()->actorNumber();
  EXPECT_NE(bobActor, ann.client->localPlayer()->actorNumber());
  EXPECT_NE(bobActor, cy.client->localPlayer()->actorNumber());
  const std::uint32_t item = bob.client->instantiate("Item", {}, {1, 0, 0, 0});
  ASSERT_NE(item, 0u);
  step();
  // The event on Ann's side shows that an id built from Bob's late number is accepted by the
  // server and still leads back to him as owner.
  EXPECT_TRUE(ann.events.has("created " + std::to_string(item) + " Item owner " + std::to_string(bobActor)));
}

// There is no step in this test: in offline mode each call must raise its events before it
// returns. The same client interface is used as online, so game code need not tell the modes
// apart.
TEST_F(RoomService, OfflineModeAnswersEverythingAtOnceWithoutASocket) {
  TestPeer& solo = addPeer("solo");
  solo.client->setOfflineMode(true);
  EXPECT_EQ(solo.events.events, (std::vector<std::string>{"connected_to_master"}));
  ASSERT_TRUE(solo.client->createRoom(""));
  EXPECT_EQ(solo.events.events, (std::vector<std::string>{"connected_to_master", "created_room", "joined_room"}));
  EXPECT_TRUE(solo.client->isMasterClient());
  EXPECT_EQ(solo.client->currentRoom()->players.size(), 1u);
  EXPECT_EQ(solo.client->localPlayer()->actorNumber(), 1);

  const std::uint32_t view = solo.client->instantiate("Player", {0, 1, 0}, {1, 0, 0, 0});
  EXPECT_NE(view, 0u);
  EXPECT_TRUE(solo.client->isOwnedLocally(view));
  solo.client->remoteCall(view, "PickUp", {});
  EXPECT_TRUE(solo.events.has("rpc " + std::to_string(view) + " PickUp from 1"));
  EXPECT_TRUE(solo.client->destroy(view));
  EXPECT_TRUE(solo.events.has("destroyed " + std::to_string(view)));
  EXPECT_EQ(server_->stats().players, 0u);  // nothing went over the network

  solo.events.clear();
  solo.client->disconnect();
  EXPECT_EQ(solo.events.events, (std::vector<std::string>{"left_room", "disconnected 15"}));
  solo.client->setOfflineMode(true);  // on again: back on the local "master server"
  EXPECT_TRUE(solo.client->createRoom("again"));
  // Switching the mode off in the middle of a room must leave both the room and the pretend
  // connection.
  solo.client->setOfflineMode(false);
  EXPECT_FALSE(solo.client->inRoom());
  EXPECT_FALSE(solo.client->isConnected());
}

TEST_F(RoomService, DispatchPauseKeepsArrivalsForLater) {
  TestPeer& ann = creator("Ann", "r");
  TestPeer& bob = joiner("Bob", "r");
  bob.client->setDispatchPaused(true);
  ann.client->remoteCall(3, "PhotosMenyala", {});
  step();
  EXPECT_TRUE(bob.events.calls.empty());
  // By now the call has already reached Bob's client and waits there, so a very short step is
  // enough to deliver it. It must arrive exactly once, not be lost or repeated.
  bob.client->setDispatchPaused(false);
  step(0.02);
  EXPECT_EQ(bob.events.calls.size(), 1u);
}

}  // namespace
}  // namespace fw::service::testing
