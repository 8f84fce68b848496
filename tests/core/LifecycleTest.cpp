/*
 * Checks when a World calls the hooks of a component: creation, switching on and off, frame
 * passes, and destruction. A Recorder turns each call into a "label:hook" line, and the tests
 * compare the whole list, so an extra or misplaced call fails as well as a missing one. Many tests
 * take one step and clear the list first, to get the first-frame line out of the way. Destruction
 * is deferred, so references are checked after a step.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw {
namespace {

// Records every hook it receives into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& who, const std::string& what) { lines.push_back(who + ":" + what); }
};

class Recorder : public Component {
 public:
  std::string label = "r";
  Journal* journal = nullptr;
  // addComponent runs onCreate and onEnable before the caller can set the journal, so those calls
  // arrive here with a null pointer and are dropped.
  void log(const char* what) {
    if (journal) journal->add(label, what);
  }
  void onCreate() override { log("create"); }
  void onEnable() override { log("enable"); }
  void onFirstFrame() override { log("first"); }
  void onFrame() override { log("frame"); }
  void onLateFrame() override { log("late"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The returned reference belongs to the world and is valid until the component is destroyed at
  // the end of a step. Passing a parent makes the new object its child.
  Recorder& make(const std::string& label, SceneObject* parent = nullptr) {
    SceneObject& o = world.createObject(label, parent);
    auto& r = o.addComponent<Recorder>();
    // onCreate/onEnable already ran without a journal; start recording now.
    r.label = label;
    r.journal = &journal;
    return r;
  }
  Journal journal;  // outlives the world, which records into it while it goes
  World world;
};

TEST_F(LifecycleTest, FirstFrameComesBeforeFirstFrameStepAndLateFrameAfter) {
  make("a");
  world.step(0.016);
  world.step(0.016);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:first", "a:frame", "a:late", "a:frame", "a:late"}));
}

// The destroy request comes between a:frame and b:frame. b still gets its frame and late frame,
// and only then are its disable and destroy hooks called, in that order.
TEST_F(LifecycleTest, DestroyIsCarriedOutAtTheEndOfTheFrame) {
  Recorder& a = make("a");
  Recorder& b = make("b");
  world.step(0.016);
  journal.lines.clear();

  // a destroys b during its frame step: b still gets its own step this frame.
  struct Killer : Component {
    Ref<SceneObject> victim;
    void onFrame() override { world().destroy(*victim); }
  };
  // Added after a and b were made, on a's object. The reference to b's object must be set before
  // the next step, because onFrame dereferences it without a check.
  auto& killer = a.object().addComponent<Killer>();
  killer.victim = &b.object();
  Ref<Recorder> bRef = &b;
  world.step(0.016);
  EXPECT_FALSE(bRef);
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"a:frame", "b:frame", "a:late", "b:late", "b:disable", "b:destroy"}));
}

// Only the parent is switched, yet the child gets its hooks too, after the parent's in both
// directions. The step in between adds no line.
TEST_F(LifecycleTest, SwitchingAnObjectOffDisablesItsChildrenAndOnAgainEnablesThem) {
  Recorder& parent = make("p");
  make("c", &parent.object());
  world.step(0.016);
  journal.lines.clear();

  parent.object().setActive(false);
  world.step(0.016);  // nothing runs while off
  parent.object().setActive(true);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"p:disable", "c:disable", "p:enable", "c:enable"}));
}

// Being enabled again brings a:enable at once, while the pending first frame waits for the next
// step and still precedes a:frame.
TEST_F(LifecycleTest, DisabledComponentGetsNoFrameAndItsFirstFrameWaitsUntilEnabled) {
  Recorder& a = make("a");
  a.setEnabled(false);
  world.step(0.016);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:disable"}));
  a.setEnabled(true);
  world.step(0.016);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"a:disable", "a:enable", "a:first", "a:frame", "a:late"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
  Recorder& a = make("a");
  Ref<SceneObject> ref = &a.object();
  // The delay counts game time. After 20 steps of 0.02 the clock is at 0.4 and the object must
  // live; six more bring it to 0.52, past the 0.5 limit.
  world.destroy(a.object(), 0.5);
  for (int i = 0; i < 20; ++i) world.step(0.02);  // 0.4 s
  EXPECT_TRUE(ref);
  for (int i = 0; i < 6; ++i) world.step(0.02);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  Recorder& a = make("a");
  auto& extra = a.object().addComponent<Recorder>();
  extra.label = "x";
  extra.journal = &journal;
  Ref<Recorder> ref = &extra;
  // Takes the component, not its object, so the other Recorder on the same object must remain and
  // still be the one getComponent finds.
  world.destroy(extra);
  world.step(0.016);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a.object().components().size(), 1u);
  EXPECT_EQ(a.object().getComponent<Recorder>(), &a);
}

TEST_F(LifecycleTest, MissingReferenceEndsOnlyThatHookAndIsLogged) {
  struct Careless : Component {
    Ref<SceneObject> target;
    int reached = 0;
    void onFrame() override {
      // The exception leaves onFrame before the counter is raised, so reached stays 0. The world
      // catches it, writes it to the log and goes on with the other components.
      target->setActive(false);  // never set: throws
      ++reached;
    }
  };
  auto& c = world.createObject("c").addComponent<Careless>();
  Recorder& other = make("other");
  LogCapture log(world.log());
  world.step(0.016);
  EXPECT_EQ(c.reached, 0);
  EXPECT_TRUE(log.contains("reference is not set"));
  // "other" was created after the careless component, so its frame line shows that the pass
  // continued beyond the exception.
  EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "other:frame"), journal.lines.end());
  (void)other;
}

TEST(RefTest, ReadsNullAfterDestructionEvenWhileMemoryIsShared) {
  World world;
  SceneObject& o = world.createObject("o");
  Ref<SceneObject> ref = &o;
  Ref<SceneObject> empty;
  EXPECT_TRUE(ref);
  EXPECT_FALSE(empty);
  EXPECT_THROW(empty->name(), MissingReference);
  world.destroy(o);
  EXPECT_TRUE(ref) << "destroy is deferred to the end of the frame";
  world.step(0.016);
  EXPECT_FALSE(ref);
  // Tells a reference whose object has gone from one that never had a target; both read as null.
  EXPECT_TRUE(ref.wasSet());
  EXPECT_EQ(ref, nullptr);
}

}  // namespace
}  // namespace fw
