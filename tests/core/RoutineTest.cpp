/*
 * Checks how a World runs coroutines that belong to a component. A routine starts inside
 * startRoutine, runs to its first co_await, and is resumed by later steps until it ends, is
 * stopped, throws, or loses its object. Timer writes an event at each stage, and pendingCount
 * shows what the world still holds. Names given in describe allow starting and stopping by string.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace fw {
namespace {

class Timer : public Component {
 public:
  std::vector<std::string> events;
  double wait = 0;

  Routine Fuse() {
    events.push_back("lit@" + std::to_string(world().time().frameCount()));
    co_await waitSeconds(wait);
    events.push_back("boom@" + std::to_string(world().time().frameCount()));
  }
  Routine Ticker() {
    // Never ends by itself, so the tests can tell a stopped routine from a finished one.
    for (;;) {
      co_await nextFrame();
      events.push_back("tick");
    }
  }
  static void describe(TypeBuilder<Timer>& t) {
    t.field("wait", &Timer::wait).routine("Fuse", &Timer::Fuse).routine("Ticker", &Timer::Ticker);
  }
};
FW_REGISTER_TYPE(Timer);

// The routine starts after frame 1 and logs "lit@1" before the start call returns. A wait of 0
// still gives up the rest of that frame, so "boom" carries frame 2.
TEST(RoutineSemantics, RunsAtOnceUntilTheFirstWaitAndWaitZeroResumesNextFrame) {
  World world;
  world.step(0.02);  // frame 1
  auto& t = world.createObject("t").addComponent<Timer>();
  t.startRoutine(t.Fuse());
  ASSERT_EQ(t.events, (std::vector<std::string>{"lit@1"})) << "must run inside the start call";
  world.step(0.02);
  EXPECT_EQ(t.events, (std::vector<std::string>{"lit@1", "boom@2"}));
}

TEST(RoutineSemantics, WaitSecondsResumesInTheFirstPassAtOrAfterTheTime) {
  struct Case {
    double wait;
    double dt;
    int frames;  // frames until it resumes
  };
  // A wait that falls between frames is rounded up: 0.05 at steps of 0.02 is 2.5 frames, so it
  // resumes in the third. The last row is sensitive to rounding, since ten additions of 0.1 in
  // double come out just below 1.0, yet the tenth frame has to resume it.
  for (const Case c : {Case{0.1, 0.02, 5}, Case{0.05, 0.02, 3}, Case{0.0, 0.05, 1}, Case{1.0, 0.1, 10}}) {
    World world;
    auto& t = world.createObject("t").addComponent<Timer>();
    t.wait = c.wait;
    t.startRoutine("Fuse");
    int frames = 0;
    // The second event is the "boom". The limit turns a routine that never resumes into a failed
    // check instead of an endless test.
    while (t.events.size() < 2 && frames < 1000) {
      world.step(c.dt);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames) << "wait " << c.wait << " at dt " << c.dt;
  }
}

TEST(RoutineSemantics, StopByNameStopsEveryPendingRoutineOfThatNameOnly) {
  World world;
  auto& t = world.createObject("t").addComponent<Timer>();
  t.wait = 1;
  t.startRoutine("Fuse");
  t.startRoutine("Fuse");
  t.startRoutine("Ticker");
  EXPECT_EQ(world.routines().pendingCount(t, "Fuse"), 2);
  t.stopRoutine("Fuse");
  EXPECT_EQ(world.routines().pendingCount(t, "Fuse"), 0);
  // 60 steps of 0.05 make 3 seconds, well past the 1 second wait, so a Fuse that survived the stop
  // would have logged its "boom" by now. The 60 ticks show that Ticker was left alone.
  for (int i = 0; i < 60; ++i) world.step(0.05);
  EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "tick"), 60);
  EXPECT_EQ(std::count_if(t.events.begin(), t.events.end(), [](auto& e) { return e.rfind("boom", 0) == 0; }), 0);
}

TEST(RoutineSemantics, SwitchingTheObjectOffStopsRoutinesButDisablingTheComponentDoesNot) {
  World world;
  auto& t = world.createObject("t").addComponent<Timer>();
  t.startRoutine("Ticker");
  // The tick in the next step comes although the component is disabled; only its object being
  // switched off ends the routine.
  t.setEnabled(false);
  world.step(0.02);
  EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "tick"), 1);

  t.object().setActive(false);
  t.object().setActive(true);
  world.step(0.02);
  EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "tick"), 1) << "nothing restarts stopped routines";
  EXPECT_EQ(world.routines().pendingCount(), 0);
}

TEST(RoutineSemantics, InactiveObjectsCannotStartRoutinesAndUnknownNamesAreLogged) {
  World world;
  auto& t = world.createObject("t").addComponent<Timer>();
  LogCapture log(world.log());
  t.startRoutine("NoSuchRoutine");
  EXPECT_TRUE(log.contains("no routine named \"NoSuchRoutine\""));
  t.object().setActive(false);
  // The name is valid, so the refusal comes from the inactive object alone.
  EXPECT_FALSE(t.startRoutine("Ticker"));
  EXPECT_EQ(world.routines().pendingCount(), 0);
}

TEST(RoutineSemantics, DestroyingTheObjectEndsItsRoutines) {
  World world;
  auto& t = world.createObject("t").addComponent<Timer>();
  t.startRoutine("Ticker");
  world.destroy(t.object());
  world.step(0.02);
  EXPECT_EQ(world.routines().pendingCount(), 0);
  world.step(0.02);  // and nothing touches the freed component
}

TEST(RoutineSemantics, RealTimeWaitIgnoresTheTimeScale) {
  struct Paused : Component {
    bool done = false;
    Routine wait() {
      co_await waitRealSeconds(0.1);
      done = true;
    }
  };
  World world;
  world.setTimeScale(0);
  auto& p = world.createObject("p").addComponent<Paused>();
  p.startRoutine(p.wait());
  for (int i = 0; i < 6; ++i) world.step(0.02);
  EXPECT_TRUE(p.done);
  EXPECT_EQ(world.time().time(), 0.0);
}

TEST(RoutineSemantics, ARoutineThatThrowsIsLoggedAndStopped) {
  struct Faulty : Component {
    Ref<SceneObject> missing;
    Routine run() {
      // Moves the throw out of the start call and into the world's step, which has to catch it.
      co_await nextFrame();
      missing->setActive(false);
    }
  };
  World world;
  auto& f = world.createObject("f").addComponent<Faulty>();
  LogCapture log(world.log());
  // The routine is passed as an object here, so the second argument supplies the name that the log
  // message shows.
  f.startRoutine(f.run(), "run");
  world.step(0.02);
  EXPECT_TRUE(log.contains("routine \"run\""));
  EXPECT_EQ(world.routines().pendingCount(), 0);
}

}  // namespace
}  // namespace fw
