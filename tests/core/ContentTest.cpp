#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/core/Content.h"
#include "engine/core/ResourceObject.h"

namespace fw {
namespace {

// Has one field of each kind the template test reads: numbers, text, vector, colour, references, a
// list, a curve and an enum. The defaults differ from most values in kBomb, so a field that was
// skipped shows up.
class Fuse : public Component {
 public:
  float seconds = 0;
  int sparks = 0;
  bool lit = false;
  std::string label;
  Vec3 offset{0};
  Color tint;
  Ref<SceneObject> self;
  Ref<SceneObject> sparkObject;
  Ref<Fuse> other;
  TemplateRef effect;
  std::vector<Ref<SceneObject>> parts;
  AnimationCurve falloff;
  enum class Mode { Quiet, Loud } mode = Mode::Quiet;

  // The strings are the JSON keys. A key that is not listed here is an error, as the "sparkz" case
  // below expects, so a new member needs an entry before a file may set it.
  static void describe(TypeBuilder<Fuse>& t) {
    t.field("seconds", &Fuse::seconds)
        .field("sparks", &Fuse::sparks)
        .field("lit", &Fuse::lit)
        .field("label", &Fuse::label)
        .field("offset", &Fuse::offset)
        .field("tint", &Fuse::tint)
        .field("self", &Fuse::self)
        .field("sparkObject", &Fuse::sparkObject)
        .field("other", &Fuse::other)
        .field("effect", &Fuse::effect)
        .field("parts", &Fuse::parts)
        .field("falloff", &Fuse::falloff)
        .enumField("mode", &Fuse::mode, {{"Quiet", Mode::Quiet}, {"Loud", Mode::Loud}});
  }
};
FW_REGISTER_TYPE(Fuse);

class TuningRecord : public ResourceObject {
 public:
  // Differs from the 9.5 in the test file, so the check proves that the file's value was read.
  float gravity = 10;
  std::string title;
  static void describe(TypeBuilder<TuningRecord>& t) {
    t.field("gravity", &TuningRecord::gravity).field("title", &TuningRecord::title);
  }
};
FW_REGISTER_TYPE(TuningRecord);

// Object references are paths that start at the root's name in the file, without the "(Clone)"
// suffix. Sparks points up at Bomb and Bomb points down at Sparks, so links must resolve in both
// directions. The comment inside the text is deliberate input too: the loader has to accept it.
constexpr const char* kBomb = R"({
  // a firecracker with a spark child
  "objects": [{
    "name": "Bomb", "tag": "tebakanbakar", "layer": "Target", "position": [1, 2, 3],
    "components": [{
      "type": "Fuse", "seconds": 2.5, "sparks": 3, "lit": true, "label": "x",
      "offset": [0, 1, 0], "tint": "#ff000080", "mode": "Loud",
      "self": {"object": "Bomb"}, "sparkObject": {"object": "Bomb/Sparks"},
      "other": {"object": "Bomb/Sparks"}, "effect": "Boom",
      "parts": [{"object": "Bomb/Sparks"}, null],
      "falloff": {"keys": [[0, 1], [1, 0]]}
    }],
    "children": [
      {"name": "Sparks", "active": false, "components": [{"type": "Fuse", "self": {"object": "Bomb"}}]}
    ]
  }]
})";
// Must be on disk before Bomb is loaded, because Bomb's "effect" names it and a missing template
// fails the load.
constexpr const char* kBoom = R"({"objects": [{"name": "Boom"}]})";

using ContentTest = ContentFixture;

TEST_F(ContentTest, InstantiatedCopiesAreNamedCloneAndPointAtTheirOwnObjects) {
  write("templates/Bomb.json", kBomb);
  write("templates/Boom.json", kBoom);
  World& w = makeWorld();
  // The position argument replaces the [1, 2, 3] from the file; b below is made without one and
  // keeps it.
  SceneObject& a = w.instantiate("Bomb", Vec3(0, 0, 5));
  SceneObject& b = w.instantiate("Bomb");

  EXPECT_EQ(a.name(), "Bomb(Clone)");
  EXPECT_EQ(a.templateName(), "Bomb");
  EXPECT_EQ(a.tag(), "tebakanbakar");
  // The file says "Target", which the fixture's tags_and_layers.json maps to layer 8.
  EXPECT_EQ(a.layer(), 8);
  EXPECT_EQ(a.transform().position(), Vec3(0, 0, 5));
  EXPECT_EQ(b.transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(a.transform().child(0).object().name(), "Sparks") << "only the root gets the suffix";

  Fuse* fa = a.getComponent<Fuse>();
  Fuse* fb = b.getComponent<Fuse>();
  ASSERT_TRUE(fa && fb);
  SceneObject& sparksA = a.transform().child(0).object();
  // Each copy must refer to itself. If references still led to the template or to the first copy,
  // fb->self would not be &b.
  EXPECT_EQ(fa->self.get(), &a);
  EXPECT_EQ(fb->self.get(), &b);
  EXPECT_EQ(fa->sparkObject.get(), &sparksA);
  EXPECT_EQ(fa->other.get(), sparksA.getComponent<Fuse>());
  EXPECT_EQ(fa->parts[0].get(), &sparksA);
  // A null in the list keeps its place as an unset reference, so later indexes do not shift.
  EXPECT_FALSE(fa->parts[1]);
  EXPECT_EQ(sparksA.getComponent<Fuse>()->self.get(), &a);
  EXPECT_FALSE(sparksA.activeInHierarchy());
  EXPECT_EQ(fa->effect.name(), "Boom");

  EXPECT_FLOAT_EQ(fa->seconds, 2.5f);
  EXPECT_EQ(fa->sparks, 3);
  EXPECT_EQ(fa->mode, Fuse::Mode::Loud);
  // The last two hex digits of "#ff000080" are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(fa->tint.a, 128 / 255.0f, 1e-6f);
  // The keys are (0, 1) and (1, 0), so halfway between them the curve should read 0.5.
  EXPECT_NEAR(fa->falloff.evaluate(0.5f), 0.5f, 1e-3f);

  // Copying a live copy points at the new copy's objects too.
  SceneObject& c = w.instantiate(a);
  // The suffix is added to the source's current name, which already ends in "(Clone)".
  EXPECT_EQ(c.name(), "Bomb(Clone)(Clone)");
  EXPECT_EQ(c.getComponent<Fuse>()->self.get(), &c);
}

TEST_F(ContentTest, LoaderErrorsNameTheFileLinePathAndReason) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"Nope\"}]}]}",
       "Bad.json:2: A: unknown component type \"Nope\""},
      {"{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"B\",\n\n \"components\": [{\"type\": \"Fuse\", "
       "\"sparkz\": 1}]}]}]}",
       "Bad.json:3: A/B: Fuse has no field \"sparkz\""},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Fuse\",\n \"seconds\": \"long\"}]}]}",
       "Bad.json:2: A: Fuse.seconds: expected a number, got a string"},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Fuse\",\n\n\n \"self\": {\"object\": "
       "\"A/Gone\"}}]}]}",
       "Bad.json:4: A: Fuse.self: no object \"A/Gone\" in this file"},
      {"{\"objects\": [{\"name\": \"A\",\n \"components\": [{\"type\": \"Fuse\", \"effect\": \"Missing\"}]}]}",
       "no such template \"Missing\""},
      {"{\"objects\": [{\"name\": \"A\",\n \"tag\": \"Nonsense\"}]}", "Bad.json:2: A: unknown tag \"Nonsense\""},
      {"{\"objects\": [\n{\"name\": \"A\",}\n,,]}", "Bad.json:3: unexpected character ','"},
      {"{\"objects\": [{\"name\": \"A\"}, {\"name\": \"B\"}]}", "exactly one root object"},
      {"{\"objects\": [{\"name\": \"A\", \"name\": \"B\"}]}", "duplicate key \"name\""},
      {"{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Fuse\", \"mode\": \"Shouty\"}]}]}",
       "unknown value \"Shouty\" (one of: Quiet, Loud)"},
  };
  for (const Case& c : cases) {
    // Every round overwrites the same file, and the new World below starts without anything loaded
    // from the previous text.
    write("templates/Bad.json", c.text);
    World& w = makeWorld();
    try {
      w.content().objectTemplate("Bad");
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const ContentError& e) {
      // Only a part of the message is compared, as some rows leave out the file and line.
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what() << "\nwanted: " << c.expected;
    }
    EXPECT_EQ(w.objectCount(), 0u) << "nothing half-loaded runs";
  }
}

TEST_F(ContentTest, TemplateNamesCannotLeaveTheContentFolder) {
  World& w = makeWorld();
  // Covers climbing out at the start, an absolute path, climbing out after a harmless first
  // folder, and a backslash as separator.
  for (const char* bad : {"../secrets", "/etc/passwd", "a/../../b", "", "x\\y"}) {
    EXPECT_THROW(w.instantiate(bad), ContentError) << bad;
  }
}

// Loading Ping checks that Pong exists, and Pong names Ping again. A loader that followed each
// reference to its end before finishing the first template would never return.
TEST_F(ContentTest, TemplatesMayReferToEachOtherInACycle) {
  write("templates/Ping.json",
        R"({"objects": [{"name": "Ping", "components": [{"type": "Fuse", "effect": "Pong"}]}]})");
  write("templates/Pong.json",
        R"({"objects": [{"name": "Pong", "components": [{"type": "Fuse", "effect": "Ping"}]}]})");
  World& w = makeWorld();
  SceneObject& ping = w.instantiate("Ping");
  SceneObject& pong = w.instantiate(ping.getComponent<Fuse>()->effect);
  EXPECT_EQ(pong.getComponent<Fuse>()->effect.name(), "Ping");
}

// An object can survive in two ways, both used here: the "survivesSceneLoads" flag in the file, or
// a call to keepAcrossSceneLoads at run time.
TEST_F(ContentTest, ScenesReplaceEachOtherAndSurvivorsStay) {
  write("scenes/One.json", R"({"objects": [
      {"name": "Keeper", "survivesSceneLoads": true},
      {"name": "Sun", "components": [{"type": "Fuse"}]}]})");
  write("scenes/Two.json", R"({"objects": [{"name": "Moon"}]})");
  World& w = makeWorld();
  w.loadScene("One");
  Ref<SceneObject> sun = w.findByName("Sun");
  Ref<SceneObject> keeper = w.findByName("Keeper");
  SceneObject& spawned = w.createObject("Spawned");
  Ref<SceneObject> spawnedRef = &spawned;
  w.keepAcrossSceneLoads(spawned);
  ASSERT_TRUE(sun && keeper);

  w.loadScene("Two");
  // No frame is running, so the change has already happened when loadScene returns.
  EXPECT_FALSE(sun);
  EXPECT_TRUE(keeper);
  EXPECT_TRUE(spawnedRef);
  EXPECT_TRUE(w.findByName("Moon"));
  EXPECT_EQ(w.sceneName(), "Two");

  // The missing scene must be noticed before the old one is torn down.
  EXPECT_THROW(w.loadScene("Three"), ContentError);
  EXPECT_TRUE(w.findByName("Moon")) << "a failed load keeps the old scene";
}

TEST_F(ContentTest, SceneSwitchRequestedInsideAFrameHappensAtItsEnd) {
  write("scenes/One.json", R"({"objects": [{"name": "Sun"}]})");
  write("scenes/Two.json", R"({"objects": [{"name": "Moon"}]})");
  struct Switcher : Component {
    bool sawSunAfterRequest = false;
    void onFrame() override {
      world().loadScene("Two");
      sawSunAfterRequest = world().findByName("Sun") != nullptr;
    }
  };
  World& w = makeWorld();
  w.loadScene("One");
  auto& s = w.createObject("Switch").addComponent<Switcher>();
  // Without this the switch would destroy the component, and the read of s.sawSunAfterRequest
  // after the step would touch freed memory.
  w.keepAcrossSceneLoads(s.object());
  w.step(0.02);
  // Inside the hook Sun is still found after the request, so the rest of that frame works on the
  // old scene.
  EXPECT_TRUE(s.sawSunAfterRequest);
  EXPECT_TRUE(w.findByName("Moon"));
  EXPECT_FALSE(w.findByName("Sun"));
}

TEST_F(ContentTest, ResourcesLoadByNameOnce) {
  write("resources/Tuning.json", R"({"type": "TuningRecord", "gravity": 9.5, "title": "t"})");
  write("resources/BadTuning.json", R"({"type": "TuningRecord", "gravity": "heavy"})");
  World& w = makeWorld();
  auto r = w.content().resource<TuningRecord>("Tuning");
  ASSERT_TRUE(r);
  EXPECT_FLOAT_EQ(r->gravity, 9.5f);
  // The second lookup must give the same object, so users of one resource share it.
  EXPECT_EQ(w.content().resource("Tuning"), r);
  // One file exists but has text where gravity needs a number, the other does not exist; both are
  // reported as ContentError.
  EXPECT_THROW(w.content().resource("BadTuning"), ContentError);
  EXPECT_THROW(w.content().resource("Nothing"), ContentError);
}

}  // namespace
}  // namespace fw
