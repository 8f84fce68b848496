// Players in a room, side by side on the in-memory network: the player list
// following arrivals and departures, the host's kick, the room chat's limits
// and sender, and the name tags and owner-only parts of player copies.
#include <gtest/gtest.h>

#include "MenuWorlds.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/GuiContext.h"
#include "game/input/bl_TouchPad.h"
#include "game/net/KickPlayer.h"
#include "game/net/PlayerListScript.h"
#include "game/net/PlayerListingsMenu.h"
#include "game/net/RecoverFromUnexpectedDisconnectSample.h"
#include "game/net/RoomChat.h"
#include "service/engine/NetworkingView.h"

namespace fw::testing {
namespace {

class RoomPlayers : public MenuWorlds {
 protected:
  // A game in the room "r" with the room scenes' panels (the chat on view 3),
  // the HUD, and a player list and kick panel of its own.
  Game& inRoom(const std::string& nick) {
    Game& g = newGame(nick, "");
    World::Scope scope(*g.world);
    g.net().setNickName(nick);
    g.net().connectUsingSettings();
    step(0.2);
    games_.size() == 1 ? g.net().createRoom("r") : g.net().joinRoom("r");
    step(0.2);
    EXPECT_TRUE(g.net().inRoom()) << nick;
    World& w = *g.world;
    w.instantiate("GameHud");
    w.instantiate("GamePanels");

    SceneObject& panel = w.createObject("List");
    SceneObject& content = w.createObject("Content", &panel);
    SceneObject& templates = w.createObject("Templates", &panel);
    templates.setActive(false);
    SceneObject& row = w.createObject("Row", &templates);
    Text& name = w.createObject("Name", &row).addComponent<Text>();
    row.addComponent<PlayerListing>()._text = Ref<Text>(&name);
    auto& list = panel.addComponent<PlayerListingsMenu>();
    list._content = Ref<SceneObject>(&content);
    list._playerListing = Ref<PlayerListing>(row.getComponent<PlayerListing>());

    SceneObject& kickPart = w.createObject("Kick", &panel);
    auto& kick = panel.addComponent<KickPlayer>();
    kick.nicknameInputField = Ref<Text>(&w.createObject("Nick", &kickPart).addComponent<Text>());
    kick.hidekick = Ref<SceneObject>(&kickPart);
    step(0.1);
    return g;
  }

  static PlayerListingsMenu& list(Game& g) { return *g.world->findFirst<PlayerListingsMenu>(); }
  static KickPlayer& kick(Game& g) { return *g.world->findFirst<KickPlayer>(); }
  static RoomChat& chat(Game& g) { return *g.world->findFirst<RoomChat>(); }

  static std::vector<std::string> rows(Game& g) {
    std::vector<std::string> names;
    for (const Ref<PlayerListing>& row : list(g).listings()) {
      names.push_back(row->_text->text() + "#" + std::to_string(row->Player()->actorNumber()));
      EXPECT_EQ(row->object().parent(), g.world->findByName("Content"));
    }
    return names;
  }

  // The texts the immediate-mode GUI drew in the last frame.
  static std::vector<std::string> drawn(Game& g) {
    std::vector<std::string> texts;
    for (const DrawText* t : g.world->system<UiSystem>().guiDrawList().texts()) {
      std::string s;
      for (const TextRun& run : t->runs) s += run.text;
      texts.push_back(s);
    }
    return texts;
  }
  static bool drew(Game& g, const std::string& text) {
    const auto all = drawn(g);
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  // Types into the chat's field and presses Return, as a keyboard does.
  void say(Game& g, const std::string& line) {
    World::Scope scope(*g.world);
    chat(g).isChatting = true;
    chat(g).chatInput.clear();
    step(0.05);
    g.world->system<UiSystem>().feedText(line);
    step(0.05);
    g.world->system<UiSystem>().feedKey(UiKey::Return);
    step(0.2);
  }
};

TEST_F(RoomPlayers, TheListHasEveryoneAndFollowsArrivalsAndDeparturesByPlayerNotByName) {
  Game& ann = inRoom("Ann");
  EXPECT_EQ(rows(ann), (std::vector<std::string>{"Ann#1"}));
  Game& bob = inRoom("Bob");
  Game& bob2 = inRoom("Bob");
  step(0.2);
  EXPECT_EQ(rows(ann), (std::vector<std::string>{"Ann#1", "Bob#2", "Bob#3"}));
  EXPECT_EQ(rows(bob2), (std::vector<std::string>{"Ann#1", "Bob#2", "Bob#3"})) << "built from the room's table";

  {
    World::Scope scope(*bob2.world);
    bob2.net().leaveRoom();  // the second of the namesakes
  }
  step(0.3);
  EXPECT_EQ(rows(ann), (std::vector<std::string>{"Ann#1", "Bob#2"}));
  EXPECT_EQ(rows(bob), (std::vector<std::string>{"Ann#1", "Bob#2"}));
  {
    World::Scope scope(*ann.world);
    ann.net().setNickName("Anna");  // rows keep the name they were made with
  }
  step(0.3);
  EXPECT_EQ(rows(bob), (std::vector<std::string>{"Ann#1", "Bob#2"}));
  EXPECT_EQ(ann.problems(), "");
}

TEST_F(RoomPlayers, OnlyTheHostKicksAndOnlyTheFirstOtherPlayerOfExactlyThatName) {
  struct Case {
    const char* who;  // the game that presses the kick button
    const char* typed;
    int removed;  // actor number, 0: nobody
    bool tried;   // "Kicking ..." logged
  };
  const Case cases[] = {
      {"Ann", "Bob", 2, true},                              // the first of two namesakes
      {"Ann", "bob", 0, false},                             // case-sensitive
      {"Ann", "Bob ", 0, false},                            // not trimmed
      {"Ann", "", 0, false},     {"Ann", "Ann", 0, false},  // never oneself
      {"Cid", "Ann", 0, true},                              // not the host: nothing sent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " kicks \"" + c.typed + "\"");
    games_.clear();
    Game& ann = inRoom("Ann");
    inRoom("Bob");
    inRoom("Bob");
    Game& cid = inRoom("Cid");
    step(0.2);
    EXPECT_TRUE(ann.world->findByName("Kick")) << "the host sees the kick part";
    EXPECT_FALSE(cid.world->findByName("Kick")) << "hidden for the others";

    Game& g = std::string(c.who) == "Ann" ? ann : cid;
    {
      World::Scope scope(*g.world);
      kick(g).nicknameInputField->setText(c.typed);
      kick(g).OnClick_CallKick();
    }
    step(0.4);
    EXPECT_EQ(g.logs->count("Kick Button Clicked"), 1);
    EXPECT_EQ(g.logs->contains("Kicking "), c.tried);
    EXPECT_EQ(g.logs->contains("Closing connection for "), c.removed != 0);
    std::vector<std::string> left{"Ann#1", "Bob#2", "Bob#3", "Cid#4"};
    if (c.removed) left.erase(left.begin() + (c.removed - 1));
    EXPECT_EQ(rows(ann), left);
    if (c.removed) {
      EXPECT_EQ(games_[size_t(c.removed - 1)]->world->sceneName(), "KickPlayer")
          << "the online recovery sends the removed player there";
    }
  }
}

TEST_F(RoomPlayers, TheLineIsNamedAfterTheSenderTheServerStampedNotTheArgument) {
  Game& ann = inRoom("Ann");
  Game& bob = inRoom("Bob");
  Game& cid = inRoom("Cid");
  step(0.2);
  {
    World::Scope scope(*bob.world);
    // A forged record (Ann's) and a record of nobody in the room.
    NetworkingView& view = *chat(bob).view;
    view.rpc("SendChat", bob.net().player(1), std::string("I am Ann"));
    view.rpcValues("SendChat", {ActorArg{77}, std::string("from nobody")});
  }
  step(0.3);
  for (Game* g : {&ann, &bob, &cid}) {
    SCOPED_TRACE(g->world->options().name);
    const auto& lines = chat(*g).chatMessages;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].sender, "Bob");
    EXPECT_EQ(lines[0].message, "from nobody");
    EXPECT_EQ(lines[1].sender, "Bob");
    EXPECT_TRUE(drew(*g, "Bob: I am Ann"));
    EXPECT_EQ(g->problems(), "");
  }

  // A line that arrives when its sender is no longer known here.
  World::Scope scope(*ann.world);
  chat(ann).SendChat(ActorArg{2}, "bye");
  step(0.05);
  EXPECT_EQ(chat(ann).chatMessages[0].sender, "");
  EXPECT_TRUE(drew(ann, "bye")) << "shown without a name";
}

TEST_F(RoomPlayers, TypedLinesAreSentUnlessBlankAndPeersLinesAreBoundedAndLiteral) {
  Game& ann = inRoom("Ann");
  Game& bob = inRoom("Bob");
  step(0.2);
  const struct {
    const char* typed;
    bool sent;
  } typing[] = {{"   ", false}, {"", false}, {"a b", true}, {" hi ", true}};
  for (const auto& t : typing) {
    SCOPED_TRACE(std::string("typed \"") + t.typed + "\"");
    const size_t before = chat(ann).chatMessages.size();
    say(bob, t.typed);
    EXPECT_FALSE(chat(bob).isChatting) << "Return ends typing";
    EXPECT_EQ(bob.world->system<UiSystem>().gui().keyboardControl(), 0u) << "and lets the keyboard go";
    ASSERT_EQ(chat(ann).chatMessages.size(), before + (t.sent ? 1 : 0));
    if (t.sent) {
      EXPECT_EQ(chat(ann).chatMessages[0].message, t.typed) << "spaces kept";
    }
  }

  // What a peer sends is cut to the field's length and drawn as text (the
  // wire already refuses control characters; the chat drops any it is
  // handed all the same).
  const std::string tagged = "<color=red>" + std::string(70, 'x');
  {
    World::Scope scope(*bob.world);
    chat(bob).view->rpc("SendChat", bob.net().localPlayer(), tagged);
  }
  step(0.2);
  const std::string shown = chat(ann).chatMessages[0].message;
  EXPECT_EQ(shown, tagged.substr(0, 60));
  EXPECT_TRUE(drew(ann, "Bob: " + shown));
  {
    World::Scope scope(*ann.world);
    chat(ann).SendChat(ActorArg{2}, "a\x1b[2J\nb\tc");
  }
  EXPECT_EQ(chat(ann).chatMessages[0].message, "a[2Jbc");
  EXPECT_EQ(ann.problems(), "");
}

TEST_F(RoomPlayers, EightLinesAreKeptEachDrawnFifteenSecondsAndAllWhileTyping) {
  Game& ann = inRoom("Ann");
  World::Scope scope(*ann.world);
  RoomChat& c = chat(ann);
  for (int i = 1; i <= 9; ++i) c.SendChat(ActorArg{1}, "line " + std::to_string(i));
  ASSERT_EQ(c.chatMessages.size(), RoomChat::kMaxLines);
  EXPECT_EQ(c.chatMessages.front().message, "line 9");
  EXPECT_EQ(c.chatMessages.back().message, "line 2") << "the first is pushed out";

  step(14.8);
  EXPECT_TRUE(drew(ann, "line 9"));
  step(0.4);
  EXPECT_FALSE(drew(ann, "line 9")) << "15 s after it arrived";
  c.isChatting = true;
  step(0.05);
  EXPECT_TRUE(drew(ann, "line 9")) << "typing shows every kept line";
  EXPECT_TRUE(drew(ann, "Say:"));
}

TEST_F(RoomPlayers, OnlineControlsAndTheRecoveryAreOnOnlyWhenPlayingOnline) {
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    games_.clear();
    Game& g = newGame("Ann", "");
    World::Scope scope(*g.world);
    if (online) {
      g.net().connectUsingSettings();
      step(0.2);
      g.net().createRoom("r");
    } else {
      g.net().setOfflineMode(true);
      g.net().createRoom("r");
    }
    step(0.2);
    g.world->instantiate("GameHud");
    g.world->instantiate("GamePanels");
    step(0.05);
    EXPECT_EQ(g.world->findByName("Chat") != nullptr, online);
    EXPECT_EQ(g.world->findByName("PlayerList") != nullptr, online);
    auto* recovery = g.world->findFirst<RoomChat>()->object().getComponent<RecoverFromUnexpectedDisconnectSample>();
    EXPECT_EQ(recovery->enabled(), online);
    EXPECT_EQ(g.problems(), "");
  }
}

TEST_F(RoomPlayers, OtherPlayersCopiesShowTheOwnersNameFacingTheViewAndLoseTheOwnersPanels) {
  Game& ann = inRoom("Ann");
  Game& bob = inRoom("Bob");
  {
    World::Scope scope(*bob.world);
    SceneObject& eye = bob.world->createObject("Eye");
    eye.setTag("MainCamera");
    eye.addComponent<Camera>();
  }
  {
    World::Scope scope(*ann.world);
    ann.net().instantiate("Player", {0, 1, 0}, Quat(1, 0, 0, 0));
  }
  step(0.3);
  const auto copyOf = [](Game& g) -> SceneObject& {
    for (SceneObject* o : g.world->findAllWithTag("Player"))
      if (o->name() == "Player(Clone)") return *o;
    throw std::runtime_error("no player copy");
  };
  SceneObject& own = copyOf(ann);
  SceneObject& seen = copyOf(bob);
  const auto tagOf = [](SceneObject& player) {
    return player.transform().find("NameTag")->object().getComponent<TextMesh>();
  };
  EXPECT_EQ(tagOf(own)->text, "") << "the owner's copy keeps the template's text";
  EXPECT_EQ(tagOf(seen)->text, "Ann");
  EXPECT_TRUE(own.transform().find("Panels")->object().activeSelf());
  EXPECT_FALSE(seen.transform().find("Panels")->object().activeSelf()) << "the list and kick panel are the owner's";

  World::Scope scope(*bob.world);
  SceneObject& eye = *bob.world->findByName("Eye");
  for (const Vec3 angles : {Vec3(0, 90, 0), Vec3(-30, 200, 0)}) {
    eye.transform().setRotation(eulerToRotation(angles));
    step(0.05);
    const Transform& tag = *seen.transform().find("NameTag");
    EXPECT_NEAR(glm::dot(tag.forward(), eye.transform().forward()), 1, 1e-4);
    EXPECT_NEAR(glm::dot(tag.up(), eye.transform().up()), 1, 1e-4);
  }
}

TEST_F(RoomPlayers, ThePlayerListPanelTogglesWithTheLookPadAndGivesItBackWhenThePlayerGoes) {
  Game& ann = inRoom("Ann");
  World::Scope scope(*ann.world);
  SceneObject* me = ann.net().instantiate("Player", {0, 1, 0}, Quat(1, 0, 0, 0));
  ASSERT_NE(me, nullptr);
  step(0.1);
  auto& list = *me->getComponent<PlayerListScript>();
  const CanvasGroup& panel = *list.MenuSettingPlayerList;
  EXPECT_FALSE(panel.isShown());
  list.ShowPlayerList();
  EXPECT_TRUE(panel.isShown());
  EXPECT_FALSE(bl_TouchPad::Interacable()) << "dragging over the list does not look around";
  list.ShowPlayerList();
  EXPECT_FALSE(panel.isShown());
  EXPECT_TRUE(bl_TouchPad::Interacable());

  list.ShowPlayerList();
  ann.world->destroy(*me);
  step(0.05);
  EXPECT_TRUE(bl_TouchPad::Interacable()) << "the next room would have no look pad";
}

}  // namespace
}  // namespace fw::testing
