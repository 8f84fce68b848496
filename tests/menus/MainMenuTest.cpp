// The main menu's handlers (offline play, the advert timer, the channel
// link, quit) and what happens when a room is lost: the recovery's scene
// requests and the "Disconnect" and "KickPlayer" scenes.
#include "MenuWorlds.h"
#include "engine/render/WebAddress.h"
#include "game/menus/DisconnectNotice.h"
#include "game/menus/MainMenu.h"
#include "game/net/RecoverFromUnexpectedDisconnectSample.h"

namespace fw::testing {
namespace {

using Menu = MenuWorlds;

TEST_F(Menu, TheAdvertTimerRequestsItsInterstitialSecSecondsLaterEvenAtZero) {
  Game& g = newGame("g");
  MainMenu* menu = g.world->findFirst<MainMenu>();
  ASSERT_NE(menu, nullptr);
  menu->sec = 0;
  {
    World::Scope scope(*g.world);
    menu->detikaniklan();
  }
  EXPECT_EQ(g.interstitials(), 0) << "not within the call";
  step(kFrame);
  EXPECT_EQ(g.interstitials(), 1);

  menu->sec = 2;
  {
    World::Scope scope(*g.world);
    menu->detikaniklan();
  }
  step(1);
  {
    World::Scope scope(*g.world);
    menu->detikaniklan();
  }
  step(0.95);
  EXPECT_EQ(g.interstitials(), 1);
  step(0.1);
  EXPECT_EQ(g.interstitials(), 2);
  step(1);
  EXPECT_EQ(g.interstitials(), 3) << "each call its own routine, a second apart";
  int dropped = 0;
  for (const auto& l : g.trace) dropped += l["ev"] == "ad" && l["reason"] == "not_initialised";
  EXPECT_EQ(dropped, 3) << "the ads were never started: each request is dropped, and the trace says why";
}

TEST_F(Menu, LeavingTheMenuCancelsAPendingInterstitial) {
  Game& g = newGame("g");
  g.world->findFirst<MainMenu>()->sec = 1;
  g.press("PlayOnline");  // starts the timer too
  // Half of the one-second delay passes, so the request is still pending when the scene changes.
  step(0.5);
  g.press("Back");
  g.press("PlayVillage");
  // Runs well past the moment the request was due, so a routine that outlived the menu would show
  // up in the count.
  step(2);
  EXPECT_EQ(g.world->sceneName(), "SampleScene");
  EXPECT_EQ(g.interstitials(), 0);
}

TEST_F(Menu, OfflinePlayIsALocalRoomInTheVillageOrTheCityWithoutTheServer) {
  for (const auto& [button, scene] :
       {std::pair<std::string, std::string>{"PlayVillage", "SampleScene"}, {"PlayCity", "Kota"}}) {
    Game& g = newGame(button);
    g.press(button);
    // 30 frames let the loading screen finish before the scene's name is read.
    step(0.5);
    EXPECT_EQ(g.world->sceneName(), scene);
    EXPECT_TRUE(g.net().offlineMode());
    ASSERT_NE(g.net().currentRoom(), nullptr);
    EXPECT_EQ(g.net().playerList().size(), 1u);
    EXPECT_EQ(g.problems(), "");
    games_.clear();
  }
  EXPECT_EQ(server_->stats().players, 0u) << "no connection to the room service";
}

TEST_F(Menu, TheChannelLinkIsLoggedHeadlessAndOnlyWebAddressesAreOpened) {
  Game& g = newGame("g");
  g.press("Channel");
  // A headless world writes the address to the log and opens nothing, which lets the test run
  // without a browser.
  EXPECT_TRUE(g.logs->contains("web address (headless, not opened): https://"));
  EXPECT_EQ(g.problems(), "");
  // Refused are other schemes, a space or a quote inside an https address, and an empty string. An
  // ordinary query with "?", "=" and "&" passes.
  for (const char* bad : {"file:///etc/passwd", "https://a b", "https://x\"; rm -rf ~", "javascript:alert(1)", ""})
    EXPECT_FALSE(isWebAddress(bad)) << bad;
  EXPECT_TRUE(isWebAddress("https://example.org/fireworks?a=1&b=2"));
}

TEST_F(Menu, QuitAsksTheGameToEnd) {
  Game& g = newGame("g");
  // Quitting only raises a flag on the world, which stays alive and can still be asked.
  g.press("Quit");
  EXPECT_TRUE(g.world->quitRequested());
}

// Two games in one room, each with the disconnect recovery switched on as the
// room scene does when playing online.
class LostRoom : public MenuWorlds {
 protected:
  // The host enters first and makes the room, and the guest then finds it. The tests rely on this
  // order and on both being in the same room.
  void SetUp() override {
    host_ = &inRoom("Host");
    guest_ = &inRoom("Guest");
    step(0.3);
    ASSERT_EQ(guest_->net().playerList().size(), 2u);
  }
  Game& inRoom(const std::string& name) {
    // No scene is loaded, so the scene name stays empty until the recovery asks for one; an empty
    // name later means that nothing was requested.
    Game& g = newGame(name, "");
    World::Scope scope(*g.world);
    // Added before connecting, so the recovery is in place for everything that happens to the
    // connection.
    g.world->createObject("Recovery").addComponent<RecoverFromUnexpectedDisconnectSample>();
    g.net().connectUsingSettings();
    step(0.2);
    g.net().joinRandomOrCreateRoom();
    step(0.2);
    EXPECT_TRUE(g.net().inRoom()) << name;
    return g;
  }
  Game* host_ = nullptr;
  Game* guest_ = nullptr;
};

TEST_F(LostRoom, TheConnectionLostInARoomEndsInTheDisconnectSceneWithItsCause) {
  // The server object stays in place after its shutdown, so the steps below still update it and
  // the games learn of the loss over the network.
  server_->shutdown();
  step(0.3);
  for (Game* g : {host_, guest_}) {
    EXPECT_EQ(g->world->sceneName(), "Disconnect") << "left-room asks for KickPlayer first, Disconnect wins";
    EXPECT_EQ(g->text("Cause"), DisconnectNotice::words(DisconnectCause::DisconnectByServerLogic));
  }
  guest_->press("BackToMenu");
  step(0.1);
  EXPECT_EQ(guest_->world->sceneName(), "MainMenu");
}

TEST_F(LostRoom, LeavingTheRoomForAnyOtherReasonEndsInKickPlayer) {
  World::Scope scope(*host_->world);
  // The guest joined second and is therefore last in the list.
  host_->net().closeConnection(host_->net().playerList().back());  // the host removes the guest
  step(0.3);
  EXPECT_EQ(guest_->world->sceneName(), "KickPlayer") << "removed by a disconnect message: not recoverable";
  EXPECT_EQ(host_->world->sceneName(), "");

  host_->net().leaveRoom();
  step(0.3);
  EXPECT_EQ(host_->world->sceneName(), "KickPlayer");
  // Leaving a room gives up the room and not the connection; it is the return to the menu that
  // ends the connection.
  EXPECT_TRUE(host_->net().isConnected());
  host_->press("BackToMenu");
  step(0.1);
  EXPECT_EQ(host_->world->sceneName(), "MainMenu");
  EXPECT_FALSE(host_->net().isConnected()) << "the menu starts from no connection";
  host_->press("PlayOnline");
  step(0.3);
  EXPECT_TRUE(host_->shown("NamePanel"));
  EXPECT_EQ(host_->problems(), "");
}

TEST_F(LostRoom, TheGamesOwnDisconnectInARoomEndsInKickPlayer) {
  // The same loss of the room as a server shutdown, but asked for by the game itself, so it leads
  // to the other scene.
  guest_->net().disconnect();
  step(0.3);
  EXPECT_EQ(guest_->world->sceneName(), "KickPlayer");
}

}  // namespace
}  // namespace fw::testing
