#include <gtest/gtest.h>

#include <set>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"

namespace fw {
namespace {

// The kind of static state the game keeps per world (registries, instances).
struct ButtonRegistry {
  std::vector<std::string> names;
  // Depends on a world being current at the time of the call, so the same line of code reaches a
  // different registry in each world.
  static ButtonRegistry& get() { return World::current().state<ButtonRegistry>(); }
};

class RegistersButton : public Component {
 public:
  // The test opens no World::Scope, so the world has to make itself current around this hook for
  // the name to land in the right registry.
  void onEnable() override { ButtonRegistry::get().names.push_back(name()); }
};

TEST(WorldTest, TwoWorldsInOneProcessKeepSeparateStaticState) {
  World a({.name = "a"});
  World b({.name = "b"});
  a.createObject("Fire").addComponent<RegistersButton>();
  b.createObject("Jump").addComponent<RegistersButton>();
  b.createObject("Aim").addComponent<RegistersButton>();
  a.step(0.02);
  b.step(0.02);
  EXPECT_EQ(a.state<ButtonRegistry>().names, (std::vector<std::string>{"Fire"}));
  EXPECT_EQ(b.state<ButtonRegistry>().names, (std::vector<std::string>{"Jump", "Aim"}));
  EXPECT_EQ(World::currentOrNull(), nullptr) << "stepping leaves no world current";
}

TEST(WorldTest, SearchesSeeActiveObjectsInCreationOrder) {
  World w;
  SceneObject& first = w.createObject("Target");
  SceneObject& second = w.createObject("Target");
  second.setTag("Player");
  first.addComponent<RegistersButton>();
  second.addComponent<RegistersButton>();
  EXPECT_EQ(w.findByName("Target"), &first);
  EXPECT_EQ(w.findFirst<RegistersButton>(), first.getComponent<RegistersButton>());
  first.setActive(false);
  // An inactive object is skipped, so the search moves on to the next one created under the same
  // name.
  EXPECT_EQ(w.findByName("Target"), &second);
  EXPECT_EQ(w.findFirst<RegistersButton>(), second.getComponent<RegistersButton>());
  EXPECT_EQ(w.findWithTag("Player"), &second);
  EXPECT_EQ(w.findAll<RegistersButton>().size(), 1u);
}

class Ticker : public Component {
 public:
  void onFrame() override {}
};
class LoudTicker : public Ticker {};

TEST(WorldTest, NarrowSearchesFindWhatTheWholeWalkFinds) {
  World w;
  SceneObject& plain = w.createObject("Plain");
  plain.addComponent<Ticker>();
  plain.addComponent<RegistersButton>();
  SceneObject& off = w.createObject("Off");
  off.addComponent<Ticker>();
  off.setActive(false);
  SceneObject& underOff = w.createObject("UnderOff", &off);
  underOff.addComponent<Ticker>();
  SceneObject& disabled = w.createObject("Disabled");
  disabled.addComponent<Ticker>().setEnabled(false);
  SceneObject& going = w.createObject("Going");
  going.addComponent<Ticker>();
  w.createObject("Loud").addComponent<LoudTicker>();
  // A component added later to an earlier object.
  plain.addComponent<LoudTicker>();
  w.destroy(going);

  const auto names = [](const std::vector<Ticker*>& found) {
    std::multiset<std::string> out;
    for (const Ticker* t : found) out.insert(t->object().name());
    return out;
  };
  EXPECT_EQ(names(w.findAllFrameHooked<Ticker>()), names(w.findAll<Ticker>()));
  EXPECT_EQ(names(w.findAllFrameHooked<Ticker>()),
            (std::multiset<std::string>{"Plain", "Plain", "Disabled", "Going", "Loud"}));

  std::vector<std::string> after;
  for (const SceneObject* o : w.objectsAfter(off.id())) after.push_back(o->name());
  EXPECT_EQ(after, (std::vector<std::string>{"UnderOff", "Disabled", "Going", "Loud"})) << "inactive ones too";
  w.step(0.02);
  after.clear();
  for (const SceneObject* o : w.objectsAfter(off.id())) after.push_back(o->name());
  EXPECT_EQ(after, (std::vector<std::string>{"UnderOff", "Disabled", "Loud"})) << "not destroyed ones";
  EXPECT_TRUE(w.objectsAfter(w.lastObjectId()).empty());
  EXPECT_EQ(w.objectsAfter(0).size(), w.objectCount());
}

TEST(WorldTest, TimeIsCappedScaledAndCounted) {
  World w;
  w.step(0.5);
  // The frame of 0.5 s is cut to 0.1 s, so a long stall cannot advance the game by its full
  // length.
  EXPECT_DOUBLE_EQ(w.time().deltaTime(), 0.1);
  w.setTimeScale(0.5);
  w.step(0.02);
  EXPECT_DOUBLE_EQ(w.time().deltaTime(), 0.01);
  EXPECT_DOUBLE_EQ(w.time().unscaledDeltaTime(), 0.02);
  EXPECT_NEAR(w.time().time(), 0.11, 1e-12);
  // The cap applies to unscaled time as well: 0.1 + 0.02, while scaled time gets 0.1 + 0.01.
  EXPECT_NEAR(w.time().unscaledTime(), 0.12, 1e-12);
  EXPECT_EQ(w.time().frameCount(), 2u);
}

TEST(WorldTest, FixedStepsRunAtFiftyPerSecondOfGameTime) {
  struct Counter : WorldSystem {
    explicit Counter(World&) {}
    int steps = 0;
    void fixedStep(World&, double dt) override {
      EXPECT_DOUBLE_EQ(dt, 0.02);
      ++steps;
    }
  };
  World w;
  Counter& c = w.system<Counter>();
  for (int i = 0; i < 60; ++i) w.step(1.0 / 60);
  // Sixty frames make one second, which holds 50 fixed steps of 0.02 s. The sum of sixty rounded
  // 1/60 values must not lose the last step.
  EXPECT_EQ(c.steps, 50);
}

TEST(WorldTest, OneFrameRunsItsPhasesInOrder) {
  // Static because the local structs below cannot reach an automatic variable of the test; cleared
  // at the start since it outlives a repeated run.
  static std::vector<std::string> seen;
  seen.clear();
  struct Phases : WorldSystem {
    explicit Phases(World&) {}
    void input(World&) override { seen.push_back("input"); }
    void dispatch(World&) override { seen.push_back("dispatch"); }
    void fixedStep(World&, double) override { seen.push_back("fixed"); }
    void simulate(World&, double) override { seen.push_back("simulate"); }
    void draw(World&) override { seen.push_back("draw"); }
    void gui(World&) override { seen.push_back("gui"); }
    void endFrame(World&) override { seen.push_back("end"); }
  };
  struct Early : WorldSystem {
    explicit Early(World&) {}
    // The lower order puts this system before Phases, although it is created after it.
    int order() const override { return -1; }
    void input(World&) override { seen.push_back("early input"); }
  };
  struct Hooks : Component {
    Routine wake() {
      // The first step runs the routine up to this wait, and the second resumes it, after onFrame
      // and before simulate.
      co_await nextFrame();
      seen.push_back("routine");
    }
    void onFirstFrame() override {
      seen.push_back("first");
      startRoutine(wake());
    }
    void onFrame() override { seen.push_back("frame"); }
    void onLateFrame() override { seen.push_back("late"); }
    void onDestroy() override { seen.push_back("destroyed"); }
  };
  World w;
  w.system<Phases>();
  w.system<Early>();
  w.createObject("o").addComponent<Hooks>();
  w.step(0.02);
  // Drops the first frame, so "first" is not part of the expected list.
  seen.clear();
  // Destruction waits for the end of the frame: the object still gets its frame, routine and late
  // calls, and onDestroy comes after endFrame.
  w.destroy(*w.findByName("o"));
  w.step(0.02);
  EXPECT_EQ(seen, (std::vector<std::string>{"early input", "input", "dispatch", "fixed", "frame", "routine", "simulate",
                                            "late", "draw", "gui", "end", "destroyed"}));
}

TEST(WorldTest, TraceRecordsCreationAndDestruction) {
  std::vector<std::string> events;  // outlives the world, whose end is traced too
  World w;
  w.trace().addListener([&](const EventTrace::Fields& f) { events.push_back(f["ev"].get<std::string>()); });
  SceneObject& o = w.createObject("Thing");
  SceneObject& copy = w.instantiate(o);
  w.destroy(copy);
  w.step(0.02);
  w.log().info("hello");
  // Two objects are made but one "created" is expected, so one of the two ways of making an object
  // is not traced.
  EXPECT_EQ(events, (std::vector<std::string>{"created", "destroyed", "log"}));
}

TEST(WorldTest, DestroyingTheWorldRunsDestroyHooks) {
  static int destroyCount = 0;
  struct Counted : Component {
    void onDestroy() override { ++destroyCount; }
  };
  destroyCount = 0;
  {
    World w;
    SceneObject& p = w.createObject("p");
    w.createObject("c", &p).addComponent<Counted>();
    p.addComponent<Counted>();
  }
  // Parent and child count once each; a child reached both through its parent and by itself would
  // make it 3.
  EXPECT_EQ(destroyCount, 2);
}

}  // namespace
}  // namespace fw
