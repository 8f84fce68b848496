// The world visits a component in a frame pass only when its class overrides
// that hook; the passes keep creation order and the lifecycle rules.

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw {
namespace {

// Hooks have no access to the fixture, so they write through this pointer. It is set only while a
// FrameHooksTest exists, and note does not check it for null.
std::vector<std::string>* gJournal = nullptr;
void note(const std::string& line) { gJournal->push_back(line); }

// Overrides nothing per frame (a renderer, a collider).
struct Plain : Component {};

struct Stepper : Component {
  std::string label;
  void onFrame() override { note(label + ":frame"); }
};

// Overrides by inheritance only.
struct DerivedStepper : Stepper {};

struct Starter : Component {
  std::string label;
  void onFirstFrame() override { note(label + ":first"); }
};

struct Late : Component {
  std::string label;
  void onLateFrame() override { note(label + ":late"); }
};

struct Drawer : Component {
  void onGui() override {}
};

// The override is private by the class default, so the hook table has to detect it without being
// able to name it from outside.
class Hidden : public Component {
  void onFrame() override { note("hidden:frame"); }
};

class FrameHooksTest : public ::testing::Test {
 protected:
  FrameHooksTest() { gJournal = &journal; }
  // This runs before the world member is destroyed, so a hook that is called during teardown must
  // not use note.
  ~FrameHooksTest() override { gJournal = nullptr; }
  // Needs a label member in T, which is why Plain, Hidden and Drawer are added by hand in the
  // tests.
  template <class T>
  T& add(const std::string& label) {
    auto& c = world.createObject(label).addComponent<T>();
    c.label = label;
    return c;
  }
  std::vector<std::string> journal;
  World world;
};

// Works on types alone and runs no hook, so it needs neither a world nor the journal. With a
// single override the table's value equals that hook's own value, and an inherited override counts
// like a direct one.
TEST(FrameHooksTypeTest, TheTableKnowsWhichHooksAClassOverrides) {
  EXPECT_EQ(typeOf<Plain>().frameHooks(), 0);
  EXPECT_EQ(typeOf<Stepper>().frameHooks(), uint8_t(FrameHook::Frame));
  EXPECT_EQ(typeOf<DerivedStepper>().frameHooks(), uint8_t(FrameHook::Frame));
  EXPECT_EQ(typeOf<Starter>().frameHooks(), uint8_t(FrameHook::FirstFrame));
  EXPECT_EQ(typeOf<Late>().frameHooks(), uint8_t(FrameHook::LateFrame));
  EXPECT_EQ(typeOf<Drawer>().frameHooks(), uint8_t(FrameHook::Gui));
  EXPECT_TRUE(typeOf<Hidden>().overrides(FrameHook::Frame));
}

// Each step makes whole passes: first frames, then frames, then late frames. So d:first leads
// although d was created after a, b:late comes last although b is older than c, and within the
// frame pass a, c and hidden keep creation order. The second step has no d:first, since that hook
// runs once.
TEST_F(FrameHooksTest, PassesKeepCreationOrderAcrossKindsAndFirstFrameGatesFrame) {
  add<Stepper>("a");
  world.createObject("p").addComponent<Plain>();
  add<Late>("b");
  add<DerivedStepper>("c");
  add<Starter>("d");
  world.createObject("h").addComponent<Hidden>();
  world.step(0.016);
  world.step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"d:first", "a:frame", "c:frame", "hidden:frame", "b:late", "a:frame",
                                               "c:frame", "hidden:frame", "b:late"}));
}

// The spawner adds two components while the frame pass is running. Neither shows up in that step;
// in the next one newStart gets its first frame before the frame pass, and "new" comes after the
// older "after".
TEST_F(FrameHooksTest, ComponentsAddedDuringAPassWaitForTheNextFrame) {
  struct Spawner : Component {
    std::string label;
    bool done = false;
    void onFrame() override {
      if (done) return;
      done = true;
      note("spawn");
      object().addComponent<Stepper>().label = "new";
      object().addComponent<Starter>().label = "newStart";
    }
  };
  add<Spawner>("s");
  add<Stepper>("after");
  world.step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"spawn", "after:frame"}));
  journal.clear();
  world.step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"newStart:first", "after:frame", "new:frame"}));
}

TEST_F(FrameHooksTest, SwitchesAndDestroysDuringAPassAreSeenByLaterComponents) {
  struct Switcher : Component {
    std::string label;
    Ref<Component> off, doomed;
    void onFrame() override {
      if (off) off->setEnabled(false);
      if (doomed) world().destroy(doomed->object());
    }
  };
  auto& sw = add<Switcher>("sw");
  auto& b = add<Stepper>("b");
  auto& c = add<Stepper>("c");
  // Both references are still unset, so this step only gets the components past their first frame.
  world.step(0.016);
  journal.clear();
  sw.off = &b;
  sw.doomed = &c;
  Ref<Stepper> cRef = &c;
  world.step(0.016);
  // b is off at once; c works until the end of the frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"c:frame"}));
  EXPECT_FALSE(cRef);
  journal.clear();
  // Otherwise sw would switch b off again before b's turn. The doomed reference needs no reset,
  // because it reads null once c is gone.
  sw.off = nullptr;
  b.setEnabled(true);
  world.step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:frame"}));
}

// The first frame is held back rather than lost: three steps pass while s is off, and it still
// comes once in the first step after s is switched on.
TEST_F(FrameHooksTest, AComponentOffAtItsStartGetsItsFirstFrameWhenSwitchedOn) {
  auto& s = add<Starter>("s");
  auto& f = add<Stepper>("f");
  s.setEnabled(false);
  f.setEnabled(false);
  for (int i = 0; i < 3; ++i) world.step(0.016);
  EXPECT_TRUE(journal.empty());
  s.setEnabled(true);
  f.setEnabled(true);
  world.step(0.016);
  world.step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"s:first", "f:frame", "f:frame"}));
}

TEST_F(FrameHooksTest, GuiWalkSeesOnlyComponentsThatDraw) {
  world.createObject("p").addComponent<Plain>();
  auto& d1 = world.createObject("d1").addComponent<Drawer>();
  world.createObject("q").addComponent<Stepper>();
  auto& d2 = world.createObject("d2").addComponent<Drawer>();
  auto& off = world.createObject("d3").addComponent<Drawer>();
  off.setEnabled(false);
  std::vector<Component*> seen;
  // The walk gives d1 and d2 in creation order and passes over Plain, Stepper and the disabled
  // Drawer.
  world.forEachActiveComponent(FrameHook::Gui, [&](Component& c) { seen.push_back(&c); });
  EXPECT_EQ(seen, (std::vector<Component*>{&d1, &d2}));
  world.destroy(d1.object());
  // Destruction is carried out at the end of a step, so one is needed before the second walk.
  world.step(0.016);
  seen.clear();
  world.forEachActiveComponent(FrameHook::Gui, [&](Component& c) { seen.push_back(&c); });
  EXPECT_EQ(seen, (std::vector<Component*>{&d2}));
}

}  // namespace
}  // namespace fw
