// The animation state machine as the weapon and the player body use it:
// parameters, transitions on triggers, exit times and bools, state hashes,
// reset, keyed child motion and timed events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Content.h"
#include "engine/core/World.h"

namespace fw {
namespace {

// The order of the transitions matters, because the first one whose conditions hold is taken: from
// idle that is fire, then reload, walk and empty. Only jump to idle has a duration and so fades;
// the others switch at once. A trigger or bool condition without "is" means set or true. Track
// values are offsets from the child's rest pose, and the targets are paths below the object that
// holds the Animator. Changing a length, key or event time here shifts the frame counts in the
// tests below.
constexpr const char* kWeapon = R"({
  "parameters": [
    {"name": "speed", "type": "Float", "default": 0},
    {"name": "grounded", "type": "Bool", "default": true},
    {"name": "fireSpeed", "type": "Float", "default": 1},
    {"name": "ammo", "type": "Int", "default": 3},
    {"name": "fire", "type": "Trigger"},
    {"name": "reload", "type": "Trigger"},
    {"name": "IsJump", "type": "Bool"}
  ],
  "layers": [{"name": "Base", "defaultState": "idle",
    "states": [
      {"name": "idle", "length": 1, "loop": true},
      {"name": "walk", "length": 1, "loop": true,
       "tracks": [{"target": "Body", "position": [[0, [0, 0, 0]], [0.5, [0, 0.1, 0]], [1, [0, 0, 0]]]}],
       "events": [{"time": 0.5, "name": "PlayFootstep"}]},
      {"name": "fire", "length": 0.5, "speedParameter": "fireSpeed",
       "tracks": [{"target": "Body/Gun", "rotation": [[0, [0, 0, 0]], [0.5, [-10, 0, 0]]]}]},
      {"name": "reload", "length": 1},
      {"name": "jump", "length": 1},
      {"name": "empty", "length": 1}
    ],
    "transitions": [
      {"from": "Any", "to": "jump", "conditions": [{"parameter": "IsJump", "is": true}]},
      {"from": "jump", "to": "idle", "conditions": [{"parameter": "IsJump", "is": false}], "duration": 0.3},
      {"from": "idle", "to": "fire", "conditions": [{"parameter": "fire"}]},
      {"from": "idle", "to": "reload", "conditions": [{"parameter": "reload"}]},
      {"from": "idle", "to": "walk", "conditions": [{"parameter": "speed", "greater": 0.1}, {"parameter": "grounded"}]},
      {"from": "idle", "to": "empty", "conditions": [{"parameter": "ammo", "equals": 0}]},
      {"from": "walk", "to": "idle", "conditions": [{"parameter": "speed", "less": 0.1}]},
      {"from": "fire", "to": "idle", "exitTime": 1},
      {"from": "reload", "to": "idle", "exitTime": 1}
    ]}]
})";

// Stands in for a game component whose method a timed event calls by name. The name given to
// remoteCall() has to match the event name in kWeapon.
class Footsteps : public Component {
 public:
  int steps = 0;
  void PlayFootstep() { ++steps; }
  static void describe(TypeBuilder<Footsteps>& t) { t.remoteCall("PlayFootstep", &Footsteps::PlayFootstep); }
};
FW_REGISTER_TYPE(Footsteps);

// Each test gets a fresh world with Player/Body/Gun, which matches the track targets "Body" and
// "Body/Gun" seen from the Animator on Player.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : world(WorldOptions{.seed = 1}) {
    SceneObject& player = world.createObject("Player");
    body = &world.createObject("Body", &player);
    gun = &world.createObject("Gun", body);
    // A rest height other than 0 lets the tests tell an offset from rest (1.1) from an absolute
    // position (0.1).
    body->transform().setLocalPosition({0, 1, 0});
    anim = &player.addComponent<Animator>();
    anim->controller = Asset<AnimatorController>(AnimatorController::parse(kWeapon, "Weapon.json"), "Weapon.json");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  // Asks for the current state, which during a fade is still the one being left.
  bool in(const char* state) const { return anim->currentState(0).shortNameHash == Animator::stringToHash(state); }

  static constexpr double kDt = 0.1;
  World world;
  SceneObject* body;
  SceneObject* gun;
  Animator* anim;
};

TEST(StringHashTest, OneHashEverywhere) {
  // Being a static_assert, this also proves that the hash can be computed at compile time.
  static_assert(stringHash("") == int32_t(2166136261u));
  // The reference value is above the int32_t range, so the cast wraps it to -468965076; the hash
  // is compared as a signed number.
  EXPECT_EQ(stringHash("a"), int32_t(0xe40c292cu));  // FNV-1a reference value
  EXPECT_EQ(Animator::stringToHash("fire"), stringHash("fire"));
  EXPECT_NE(Animator::stringToHash("fire"), Animator::stringToHash("reload"));
  EXPECT_NE(Animator::stringToHash("fire"), Animator::stringToHash("Fire"));
}

TEST_F(AnimatorTest, StartsInTheDefaultStateKnownByItsHash) {
  const AnimatorStateInfo s = anim->currentState(0);
  EXPECT_EQ(s.shortNameHash, Animator::stringToHash("idle"));
  // The full path is the layer's name, a dot and the state's name.
  EXPECT_EQ(s.fullPathHash, Animator::stringToHash("Base.idle"));
  EXPECT_TRUE(s.isName("idle"));
  EXPECT_FALSE(anim->isInTransition(0));
  EXPECT_EQ(anim->layerCount(), 1);
}

TEST_F(AnimatorTest, TriggerFiresOnceAndExitTimeReturns) {
  anim->setFloat("fireSpeed", 2);  // 0.5 s stretched to 0.25 s
  frames(1);
  anim->setTrigger("fire");
  frames(1);
  EXPECT_TRUE(in("fire")) << "the state changes in the frame the trigger is set";
  EXPECT_FLOAT_EQ(anim->currentState(0).speed, 2.0f);
  // Fire was entered at time 0. Two frames play 0.2 s at double speed, 0.4 s of the 0.5 s state,
  // so the normalized time is 0.8 and the exit time 1 is not reached.
  frames(2);
  EXPECT_TRUE(in("fire"));
  // The third frame brings it to 0.6 s of 0.5 s, past the exit time.
  frames(1);
  EXPECT_TRUE(in("idle")) << "after 0.25 s (exit time 1 at double speed)";
  frames(5);
  EXPECT_TRUE(in("idle")) << "the trigger was used up";
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionTakesIt) {
  anim->setTrigger("reload");
  anim->setTrigger("fire");
  frames(1);
  EXPECT_TRUE(in("fire")) << "transitions are tried in file order";
  // Five frames play the 0.5 s of fire and return to idle; the sixth takes the reload trigger that
  // has been waiting.
  frames(6);
  EXPECT_TRUE(in("reload")) << "reload waited for idle";
  anim->setTrigger("fire");
  anim->resetTrigger("fire");
  // Reload takes ten frames. The two left over would show fire starting from idle if
  // resetTrigger() had not worked.
  frames(12);
  EXPECT_TRUE(in("idle"));
}

TEST_F(AnimatorTest, FloatBoolAndIntConditions) {
  anim->setFloat("speed", 1);
  anim->setBool("grounded", false);
  frames(1);
  EXPECT_TRUE(in("idle")) << "every condition must hold";
  anim->setBool("grounded", true);
  frames(1);
  EXPECT_TRUE(in("walk"));
  anim->setFloat("speed", 0);
  frames(1);
  EXPECT_TRUE(in("idle"));
  // Speed is 0 by now. Otherwise idle to walk, which is listed earlier, would win over idle to
  // empty.
  anim->setInteger("ammo", 0);
  frames(1);
  EXPECT_TRUE(in("empty"));
  EXPECT_EQ(anim->getInteger("ammo"), 0);
  EXPECT_FLOAT_EQ(anim->getFloat("speed"), 0.0f);
}

TEST_F(AnimatorTest, AnyStateJumpAndCrossFadeBack) {
  anim->setFloat("speed", 1);
  frames(1);
  ASSERT_TRUE(in("walk"));
  anim->setBool("IsJump", true);
  frames(1);
  EXPECT_TRUE(in("jump")) << "from any state";
  frames(3);
  EXPECT_TRUE(in("jump")) << "an any-state transition does not restart its own target";
  EXPECT_LT(anim->currentState(0).normalizedTime, 1.0f);
  // Three frames into the 1 s jump the normalized time is about 0.3. Had the any-state transition
  // restarted jump in each frame, it would have stayed near 0.
  EXPECT_GT(anim->currentState(0).normalizedTime, 0.2f);

  anim->setBool("IsJump", false);
  // This frame only starts the fade; the next three make up its 0.3 s.
  frames(1);
  EXPECT_TRUE(anim->isInTransition(0));
  EXPECT_TRUE(in("jump")) << "the state being left is current while the fade runs";
  EXPECT_TRUE(anim->nextState(0).isName("idle"));
  frames(3);
  EXPECT_FALSE(anim->isInTransition(0));
  EXPECT_TRUE(in("idle")) << "reached after the 0.3 s fade";
  frames(1);
  EXPECT_TRUE(in("walk")) << "one transition a frame; speed is still 1";
}

TEST_F(AnimatorTest, ResetRestoresDefaults) {
  anim->setFloat("speed", 3);
  anim->setBool("grounded", false);
  anim->setInteger("ammo", 9);
  anim->setBool("IsJump", true);
  anim->setTrigger("fire");
  // The any-state jump is listed first and wins over fire. Jump has no transition on fire, so that
  // trigger is still set when the reset comes.
  frames(2);
  ASSERT_TRUE(in("jump"));
  anim->resetToDefaults();
  EXPECT_FLOAT_EQ(anim->getFloat("speed"), 0.0f);
  EXPECT_TRUE(anim->getBool("grounded"));
  EXPECT_EQ(anim->getInteger("ammo"), 3);
  EXPECT_FALSE(anim->getBool("IsJump"));
  // The reset takes effect at once, with no frame stepped in between.
  EXPECT_TRUE(in("idle"));
  EXPECT_FLOAT_EQ(anim->currentState(0).normalizedTime, 0.0f);
  // A trigger that survived the reset would start fire in the first of these frames.
  frames(3);
  EXPECT_TRUE(in("idle")) << "the trigger was cleared too";
}

TEST_F(AnimatorTest, StatesMoveChildTransformsFromRest) {
  anim->setFloat("speed", 1);
  frames(1);  // walk entered at 0
  frames(5);  // 0.5 s into walk: the top of the bob
  // Rest height 1 plus the key's offset 0.1 at 0.5 s.
  EXPECT_NEAR(body->transform().localPosition().y, 1.1f, 1e-3);
  anim->setFloat("speed", 0);
  frames(1);
  // Idle has no tracks, so nothing but a return to the rest pose can bring Body back to 1.0.
  EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-5) << "back at rest when the state leaves";

  // Starts at 0.999 of the state, just short of the exit time 1, so the state is still fire when
  // the pose is read.
  anim->play("fire", 0, 0.999f);
  // A step of length 0 applies the pose without moving the time on.
  world.step(0.0);
  // The tilt is about -10 degrees, which the Euler angles report as 350.
  EXPECT_NEAR(gun->transform().localEulerAngles().x, 350.0f, 0.1f) << "the recoil's tilt at the end of the state";
}

TEST_F(AnimatorTest, TimedEventsReachListenersAndNamedMethods) {
  // Placed on the Animator's own object, so each event should arrive twice over: at the listener
  // and at the method of the same name.
  auto& steps = anim->object().addComponent<Footsteps>();
  std::vector<std::string> heard;
  anim->addEventListener([&](const std::string& name) { heard.push_back(name); });
  anim->setFloat("speed", 1);
  frames(1);
  frames(25);  // 2.5 s of a 1 s looping walk: events at 0.5, 1.5, 2.5 (the last at the frame's end)
  EXPECT_EQ(heard, std::vector<std::string>(2, "PlayFootstep"));
  EXPECT_EQ(steps.steps, 2);
  // An event exactly at the end of a frame belongs to the next one, so the one at 2.5 s is counted
  // here and not lost or doubled.
  frames(1);
  EXPECT_EQ(steps.steps, 3);
}

TEST_F(AnimatorTest, UnknownParametersWarnOnceAndDoNothing) {
  LogCapture log(world.log());
  anim->setFloat("Speed", 1);
  anim->setFloat("Speed", 2);
  anim->setBool("speed", true);  // the wrong kind
  // Three wrong calls make two lines: the repeated "Speed" is reported once, the bool call on a
  // float parameter separately. Names are case-sensitive, so "Speed" is not "speed".
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains("is not a bool"));
  EXPECT_FLOAT_EQ(anim->getFloat("speed"), 0.0f);
}

TEST_F(AnimatorTest, DisabledAnimatorsStandStill) {
  anim->setFloat("speed", 1);
  anim->setEnabled(false);
  // The condition for walk already holds, so an Animator that still ran would have left idle in
  // the first frame.
  frames(3);
  EXPECT_TRUE(in("idle"));
  anim->setEnabled(true);
  // The value set before disabling was kept, so one frame is enough to reach walk.
  frames(1);
  EXPECT_TRUE(in("walk"));
}

TEST(AnimatorControllerTest, BadFilesFailWithTheLineAndReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each text has one mistake and otherwise only what the parser needs to get that far; reason is
  // a part of the message expected for it. The misspelt "lenght" is intended, as it tests the
  // check for unknown keys.
  const Case cases[] = {
      {R"({"layers": [{"name": "B", "states": [{"name": "a"}],
           "transitions": [{"from": "a", "to": "b", "exitTime": 1}]}]})",
       "no state named \"b\""},
      {R"({"layers": [{"name": "B", "states": [{"name": "a"}],
           "transitions": [{"from": "a", "to": "a", "conditions": [{"parameter": "x"}]}]}]})",
       "no parameter named \"x\""},
      {R"({"parameters": [{"name": "s", "type": "Float"}], "layers": [{"name": "B", "states": [{"name": "a"}],
           "transitions": [{"from": "Any", "to": "a", "conditions": [{"parameter": "s"}]}]}]})",
       "needs \"greater\""},
      {R"({"layers": [{"name": "B", "states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]}]})",
       "conditions or an exit time"},
      {R"({"layers": [{"name": "B", "states": [{"name": "a", "length": 0}]}]})", "more than 0"},
      {R"({"parameters": [{"name": "p", "type": "Vector"}], "layers": []})", "unknown type"},
      {R"({"layers": [{"name": "B", "states": [{"name": "a", "tracks": [{"target": "X", "position": [[0, 1]]}]}]}]})",
       "[seconds, [x, y, z]]"},
      {R"({"layers": [{"name": "B", "states": [{"name": "a", "lenght": 1}]}]})", "unknown key \"lenght\""},
  };
  for (const Case& c : cases) {
    try {
      AnimatorController::parse(c.text, "Bad.json");
      // Reached only when parse() accepted the bad text. It records a failure without stopping, so
      // the remaining cases still run.
      ADD_FAILURE() << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // The colon after the file name is where the position begins; the number itself is not
      // checked.
      EXPECT_NE(std::string(e.what()).find("Bad.json:"), std::string::npos) << e.what();
    }
  }
}

TEST(AnimatorContentTest, TemplatesLoadTheirStateMachineFromContent) {
  // The process id keeps test processes running at the same time out of each other's files.
  const auto root = std::filesystem::temp_directory_path() / ("fw-anim-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  for (const char* d : {"templates", "animations", "project"}) std::filesystem::create_directories(root / d);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // world reads it.
  std::ofstream(root / "animations/Weapon.json") << kWeapon;
  // Valid JSON, but a layer without states, which the loader must refuse.
  std::ofstream(root / "animations/Broken.json") << R"({"layers": [{"name": "B", "states": []}]})";
  std::ofstream(root / "templates/Gun.json")
      << R"({"objects": [{"name": "Gun", "components": [{"type": "Animator", "controller": "animations/Weapon.json"}],
                           "children": [{"name": "Body", "children": [{"name": "Gun"}]}]}]})";
  std::ofstream(root / "templates/BrokenGun.json")
      << R"({"objects": [{"name": "G", "components": [{"type": "Animator", "controller": "animations/Broken.json"}]}]})";
  {
    // The inner scope destroys the world before its content directory is removed.
    World world(WorldOptions{.contentRoot = root});
    SceneObject& a = world.instantiate("Gun");
    SceneObject& b = world.instantiate("Gun");
    auto* animA = a.getComponent<Animator>();
    auto* animB = b.getComponent<Animator>();
    // Comparing the pointers shows that both copies share one controller object, while the trigger
    // set below must affect only the first.
    EXPECT_EQ(animA->controller.get(), animB->controller.get()) << "one file, loaded once";
    animA->setTrigger("fire");
    world.step(0.1);
    EXPECT_TRUE(animA->currentState(0).isName("fire"));
    EXPECT_TRUE(animB->currentState(0).isName("idle")) << "each copy has its own parameters";
    try {
      // The template itself is well formed; the error from the controller file it names has to
      // come through instantiate().
      world.instantiate("BrokenGun");
      ADD_FAILURE() << "a broken state machine loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("at least one state"), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace fw
