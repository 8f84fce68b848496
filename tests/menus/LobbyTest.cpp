// The lobby as players go through it: connecting, the name panel, regions,
// creating and joining rooms (private ones by exact name only), the room
// list, the failure panels and the way into the room scene.
#include <algorithm>

#include "MenuWorlds.h"
#include "engine/core/Settings.h"
#include "game/net/CreateRoomMenu.h"
#include "game/net/RoomListingsMenu.h"
#include "service/engine/NetworkingView.h"

namespace fw::testing {
namespace {

using Lobby = MenuWorlds;

// Collects the names the room list holds at this moment. A scene with no list gives an empty
// result, just as an empty list does, so an empty vector alone doesn't show that the lobby is up.
std::vector<std::string> rowNames(MenuWorlds::Game& g) {
  std::vector<std::string> names;
  auto* list = g.world->findFirst<RoomListingsMenu>();
  if (!list) return names;
  for (const auto& row : list->listings())
    if (row) names.push_back(row->RoomInfo().name);
  return names;
}

// The match is exact and case-sensitive, so "hideout" does not count as "Hideout".
bool listed(MenuWorlds::Game& g, const std::string& room) {
  const auto names = rowNames(g);
  return std::find(names.begin(), names.end(), room) != names.end();
}

TEST_F(Lobby, OnlineShowsTheLoadingPanelUntilTheLobbyThenTheNamePanel) {
  Game& ann = newGame("Ann");
  EXPECT_FALSE(ann.shown("Lobby"));
  ann.press("PlayOnline");
  // The press steps this world alone and leaves the network's clock where it was, so no answer can
  // have arrived yet and the loading panel must still be up.
  EXPECT_TRUE(ann.shown("Loading"));
  EXPECT_FALSE(ann.shown("PlayVillage")) << "the main buttons make way for the lobby";
  // 0.3 s is 18 frames, each moving the network, then the server, then the games; that is enough
  // for the connection and the lobby join to complete.
  step(0.3);
  EXPECT_EQ(ann.serviceEvents("joined_lobby"), 1);
  EXPECT_FALSE(ann.shown("Loading"));
  EXPECT_TRUE(ann.shown("NamePanel"));
  EXPECT_EQ(ann.problems(), "");
}

TEST_F(Lobby, TheNamePanelSetsAndStoresTheNickName) {
  struct Case {
    std::string typed;
    std::string name;  // set and stored
    bool next;         // the "playing as Player" line
  };
  // A name made of blanks alone falls back to "Player" and shows the extra line. Anything else is
  // kept to the byte, outer spaces and markup included.
  const Case cases[] = {
      {"", "Player", true},
      {"   ", "Player", true},
      {"\xc2\xa0 \xe3\x80\x80", "Player", true},  // no-break and ideographic spaces
      {"  Ann ", "  Ann ", false},                // used as typed, not trimmed
      {"<b>Bob</b>", "<b>Bob</b>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    Game& g = newGame("g");
    g.press("PlayOnline");
    step(0.3);
    g.type("NameField", c.typed);
    g.press("NameOk");
    EXPECT_EQ(g.net().nickName(), c.name);
    EXPECT_EQ(g.world->settings().getString("PlayerName"), c.name);
    EXPECT_EQ(g.shown("PlayingAsPlayer"), c.next);
    EXPECT_FALSE(g.shown("NamePanel")) << "an accepted name closes the panel";
    // Destroys the world so that the next case starts with no stored name and no connection. The
    // reference g is dead from here on.
    games_.clear();
  }
}

TEST_F(Lobby, ANameTheServiceCannotTakeIsRefusedOnThePanel) {
  struct Case {
    std::string typed;
    std::string says;
  };
  const Case cases[] = {
      {"Ann\x07", "A name cannot hold control characters."},
      {std::string(49, 'x'), "A name is too long."},
      {"\xe3\x81\x82" + std::string(46, 'x'), "A name is too long."},  // 49 bytes in 47 characters
  };
  for (const Case& c : cases) {
    Game& g = newGame("g");
    // The stored name differs from the default, so the check after the refusal can tell "left
    // alone" from "overwritten by a fallback".
    g.world->settings().setString("PlayerName", c.typed);  // as if the file had been edited
    g.press("PlayOnline");
    step(0.3);
    ASSERT_TRUE(g.shown("NamePanel"));
    // The field's own limit is lifted so that the whole text reaches the panel's check; a field
    // that cut it short would hide the refusal under test.
    g.object("NameField").getComponent<InputField>()->setCharacterLimit(0);
    g.type("NameField", c.typed);
    g.press("NameOk");
    EXPECT_EQ(g.text("Message"), c.says);
    EXPECT_TRUE(g.shown("NamePanel")) << "the panel stays open to say why";
    EXPECT_EQ(g.world->settings().getString("PlayerName"), c.typed) << "nothing stored";
    EXPECT_EQ(g.net().nickName(), "Guest");
    games_.clear();
  }
}

TEST_F(Lobby, TheStoredNameFillsTheFieldAndWithoutOneTheFieldKeepsItsText) {
  Game& stored = newGame("stored");
  stored.world->settings().setString("PlayerName", "  Ann");
  Game& fresh = newGame("fresh");
  // Each press moves only its own world, so both games are still waiting when the shared step
  // below carries them to the lobby together.
  for (Game* g : {&stored, &fresh}) g->press("PlayOnline");
  step(0.3);
  EXPECT_EQ(stored.object("NameField").getComponent<InputField>()->text(), "  Ann");
  EXPECT_EQ(fresh.object("NameField").getComponent<InputField>()->text(), "");
  EXPECT_EQ(fresh.net().nickName(), "Guest") << "no nick name until the panel's OK";
}

TEST_F(Lobby, ARegionButtonReconnectsAtOnceWithoutTheDisconnectScene) {
  Game& ann = inLobby("Ann");
  // The panel must be closed here, or finding it open after the reconnect would prove nothing.
  ASSERT_FALSE(ann.shown("NamePanel"));
  ann.press("Japan");
  step(0.3);
  EXPECT_EQ(ann.world->sceneName(), "MainMenu");
  // The trace keeps events for the game's whole life: one disconnect from the region change, and
  // two lobby joins, the first of them made by inLobby.
  EXPECT_EQ(ann.serviceEvents("disconnected"), 1);
  EXPECT_EQ(ann.serviceEvents("joined_lobby"), 2) << "one press: the connect follows the disconnect";
  EXPECT_EQ(ann.net().currentRegion(), "jp");
  EXPECT_TRUE(ann.shown("NamePanel")) << "the name panel again, as after the first connection";
  EXPECT_EQ(ann.problems(), "");
}

TEST_F(Lobby, AnUnknownRegionFailsWithTheInvalidRegionCause) {
  Game& ann = newGame("Ann");
  // The call reports failure at once through its return value, while the cause arrives separately
  // as a "disconnected" event in the trace.
  EXPECT_FALSE(ann.net().connectToRegion("mars"));
  step(0.1);
  // This has to stop the test on failure, because the search below would otherwise return end()
  // and the cause would be read through it.
  ASSERT_EQ(ann.serviceEvents("disconnected"), 1);
  const auto it = std::find_if(ann.trace.begin(), ann.trace.end(),
                               [](const auto& l) { return l["ev"] == "service" && l["event"] == "disconnected"; });
  EXPECT_EQ((*it)["cause"], "invalid_region") << it->dump();
}

TEST_F(Lobby, ARoomCreatedByOneIsListedForTheOtherWhoJoinsItByName) {
  Game& ann = inLobby("Ann");
  Game& bob = inLobby("Bob");
  ann.type("RoomName", "Evening");
  ann.press("Create");
  step(0.3);
  EXPECT_TRUE(listed(bob, "Evening"));
  EXPECT_EQ(ann.world->sceneName(), CreateRoomMenu::kRoomScene);
  bob.type("JoinName", "Evening");
  bob.press("Join");
  EXPECT_FALSE(bob.shown("Loading"));
  step(0.3);
  EXPECT_EQ(bob.world->sceneName(), CreateRoomMenu::kRoomScene);
  ASSERT_NE(bob.net().currentRoom(), nullptr);
  EXPECT_EQ(bob.net().currentRoom()->name, "Evening");
  EXPECT_EQ(bob.net().playerList().size(), 2u);
  EXPECT_EQ(ann.interstitials(), 1);
  EXPECT_EQ(bob.interstitials(), 1);
  // Both went in behind the loading screen, and the room's items that
  // reached Bob while he loaded landed in the room's scene.
  for (Game* g : {&ann, &bob}) {
    EXPECT_TRUE(std::any_of(g->trace.begin(), g->trace.end(),
                            [](const auto& l) { return l["ev"] == "loading" && l["scene"] == CreateRoomMenu::kRoomScene; }));
  }
  step(0.3);
  EXPECT_GT(ann.world->findAll<NetworkingView>().size(), 2u);
  EXPECT_EQ(bob.world->findAll<NetworkingView>().size(), ann.world->findAll<NetworkingView>().size());
  EXPECT_EQ(ann.problems(), "");
  EXPECT_EQ(bob.problems(), "");
}

TEST_F(Lobby, APrivateRoomIsNeverListedAndIsJoinedByItsExactNameOnly) {
  Game& ann = inLobby("Ann");
  Game& bob = inLobby("Bob");
  ann.type("RoomName", "Hideout");
  // The switch must be pressed before Create, since the room's visibility is settled when it is
  // made.
  ann.press("Private");
  ann.press("Create");
  step(0.3);
  ASSERT_EQ(ann.net().currentRoom()->name, "Hideout");
  EXPECT_FALSE(ann.net().currentRoom()->isVisible);
  // Bob is in the lobby and the room already exists, so the empty list comes from the room being
  // hidden and not from bad timing.
  EXPECT_EQ(rowNames(bob), std::vector<std::string>{});

  // Only the first letter's case differs, which is enough for the service to find no such room.
  bob.type("JoinName", "hideout");
  bob.press("Join");
  step(0.3);
  EXPECT_TRUE(bob.shown("FailedJoin"));
  EXPECT_EQ(bob.text("Reason"), "no room named \"hideout\"");
  bob.press("CloseFailedJoin");
  EXPECT_FALSE(bob.shown("FailedJoin"));
  EXPECT_EQ(bob.world->sceneName(), "MainMenu");

  bob.press("JoinRandom");  // not into the hidden room: a new one
  step(0.3);
  ASSERT_NE(bob.net().currentRoom(), nullptr);
  EXPECT_NE(bob.net().currentRoom()->name, "Hideout");
  EXPECT_EQ(bob.world->sceneName(), CreateRoomMenu::kRoomScene);

  // Cid arrives after both rooms were made, so this covers the list a newcomer receives, where
  // Bob's check covered updates.
  Game& cid = inLobby("Cid");
  step(0.3);
  EXPECT_FALSE(listed(cid, "Hideout"));
  // Finding Bob's room shows that the list has been filled, which gives the missing "Hideout" its
  // meaning.
  EXPECT_TRUE(listed(cid, bob.net().currentRoom()->name));
  cid.type("JoinName", "Hideout");
  cid.press("Join");
  step(0.3);
  ASSERT_NE(cid.net().currentRoom(), nullptr);
  EXPECT_EQ(cid.net().currentRoom()->name, "Hideout");
}

TEST_F(Lobby, RoomNamesFollowTheServiceOrAreRefusedOnThePanel) {
  Game& ann = inLobby("Ann");
  // Empty: the service makes a name up.
  ann.press("QuickCreate");
  step(0.3);
  ASSERT_NE(ann.net().currentRoom(), nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests for the "room-"
  // prefix and leaves the made-up rest open.
  EXPECT_EQ(ann.net().currentRoom()->name.rfind("room-", 0), 0u) << ann.net().currentRoom()->name;

  Game& bob = inLobby("Bob");
  const std::string tooLong(65, 'r');
  for (const auto& [name, says] :
       {std::pair<std::string, std::string>{"Eve\nning", "A room name cannot hold control characters."},
        {tooLong, "A room name is too long."}}) {
    // Both fields lose their limits, as the 65-character name must arrive whole for the length
    // check to see it.
    for (const char* f : {"RoomName", "JoinName"}) bob.object(f).getComponent<InputField>()->setCharacterLimit(0);
    bob.type("RoomName", name);
    bob.press("Create");
    EXPECT_EQ(bob.text("CreateMessage"), says);
    bob.type("JoinName", name);
    bob.press("Join");
    EXPECT_EQ(bob.text("JoinMessage"), says);
  }
  // Gives a request time to be answered had one been sent; without these frames the checks below
  // would pass too early.
  step(0.3);
  EXPECT_EQ(bob.net().currentRoom(), nullptr);
  EXPECT_EQ(bob.problems(), "") << "refused before the service is asked";

  // A name taken: the service refuses, the failure panel says why.
  bob.type("RoomName", ann.net().currentRoom()->name);
  bob.press("Create");
  // The text from the last refusal is cleared because this name passes the local checks; the
  // service's answer comes only after the step.
  EXPECT_EQ(bob.text("CreateMessage"), "");
  step(0.3);
  EXPECT_TRUE(bob.shown("FailedCreate"));
  EXPECT_EQ(bob.world->sceneName(), "MainMenu");
}

TEST_F(Lobby, CreatingNeedsAConnection) {
  Game& ann = newGame("Ann");
  // Presses don't advance the network, so Create is certain to come before the connection is made.
  ann.press("PlayOnline");  // still connecting
  ann.type("RoomName", "Evening");
  ann.press("Create");
  step(0.3);
  // No failure event and no room: the press is dropped, and it isn't kept and carried out once the
  // connection is ready.
  EXPECT_EQ(ann.serviceEvents("create_room_failed"), 0);
  EXPECT_EQ(ann.net().currentRoom(), nullptr);
  EXPECT_EQ(ann.problems(), "");
}

TEST_F(Lobby, BackLeavesTheLobbyForTheMainButtons) {
  Game& ann = inLobby("Ann");
  ann.press("Back");
  step(0.1);
  EXPECT_FALSE(ann.shown("Lobby"));
  EXPECT_TRUE(ann.shown("PlayOnline"));
  EXPECT_FALSE(ann.net().isConnected());
  ann.press("PlayOnline");
  step(0.3);
  // One join from inLobby and one from the second press, so leaving by Back doesn't prevent a new
  // connection.
  EXPECT_EQ(ann.serviceEvents("joined_lobby"), 2);
  EXPECT_EQ(ann.problems(), "");
}

}  // namespace
}  // namespace fw::testing
