// A scene read and copied in slices over several frames switches in the same
// way a one-shot load does: same objects, same references, same creation
// calls in the same order; until then the old scene runs on.
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/core/Content.h"

namespace fw {
namespace {

std::vector<std::string>* gJournal = nullptr;

class Starter : public Component {
 public:
  std::string label;
  Ref<Starter> peer;
  static void describe(TypeBuilder<Starter>& t) { t.field("label", &Starter::label).field("peer", &Starter::peer); }
  void note(const std::string& what) {
    if (gJournal) gJournal->push_back(label + ":" + what);
  }
  void onCreate() override {
    const Starter* p = peer.get();
    note("create #" + std::to_string(object().id()) + (object().activeInHierarchy() ? " on" : " off") + " peer " +
         (p ? p->label + "#" + std::to_string(p->object().id()) : "-"));
  }
  void onEnable() override { note("enable"); }
  void onFirstFrame() override { note("first"); }
  void onFrame() override { note("frame"); }
};
FW_REGISTER_TYPE(Starter);

// Kept across loads: starts the load from inside a frame, as the game does.
class Driver : public Component {
 public:
  bool sliced = false;
  bool started = false;
  bool sawNewSceneEarly = false;
  int slices = 0;
  void onFrame() override {
    if (!sliced) {
      if (!started) world().loadScene("Town");
      started = true;
      return;
    }
    if (!started) world().beginSceneBuild("Town");
    started = true;
    if (world().sceneName() == "Town") return;
    // No budget: one root object a call.
    if (world().continueSceneBuild(0) < 1) ++slices;
    sawNewSceneEarly = sawNewSceneEarly || world().findByName("Hall") != nullptr;
  }
};
FW_REGISTER_TYPE(Driver);

class SceneBuild : public ContentFixture {
 protected:
  SceneBuild() {
    write("scenes/Old.json",
          R"({"objects": [{"name": "Field", "components": [{"type": "Starter", "label": "field"}]}]})");
    // References across roots and children, an object switched off, a
    // component switched off.
    write("scenes/Town.json", R"({"objects": [
      {"name": "Hall", "components": [{"type": "Starter", "label": "hall", "peer": {"object": "Gate/Post"}}],
       "children": [{"name": "Door", "components": [{"type": "Starter", "label": "door", "enabled": false}]}]},
      {"name": "Gate", "active": false,
       "children": [{"name": "Post", "components": [{"type": "Starter", "label": "post", "peer": {"object": "Hall"}}]}]},
      {"name": "Well", "components": [{"type": "Starter", "label": "well", "peer": {"object": "Hall/Door"}}]}
    ]})");
  }

  // The journal of a switch from Old to Town, from the frame it starts in to
  // two frames after the switch.
  std::vector<std::string> run(bool sliced, Driver** driver = nullptr) {
    std::vector<std::string> journal;
    gJournal = &journal;
    World& w = makeWorld();
    {
      World::Scope scope(w);
      auto& d = w.createObject("Driver").addComponent<Driver>();
      d.sliced = sliced;
      w.keepAcrossSceneLoads(d.object());
      w.loadScene("Old");
      if (driver) *driver = &d;
    }
    for (int i = 0; i < 12 && w.sceneName() != "Town"; ++i) w.step(0.02);
    EXPECT_EQ(w.sceneName(), "Town");
    w.step(0.02);
    w.step(0.02);
    gJournal = nullptr;
    return journal;
  }
};

TEST_F(SceneBuild, SlicedSwitchGivesTheSameSceneAndStartUpOrderAsOneShot) {
  const std::vector<std::string> oneShot = run(false);
  Driver* driver = nullptr;
  const std::vector<std::string> sliced = run(true, &driver);
  EXPECT_GE(driver->slices, 2) << "the copy was not spread over frames";
  EXPECT_FALSE(driver->sawNewSceneEarly) << "objects of the new scene were seen before the switch";

  // What runs before the switch differs (the old scene runs on while the
  // copy is made); from the switch on, the two are the same.
  const auto fromSwitch = [](const std::vector<std::string>& j) {
    const auto it = std::find_if(j.begin(), j.end(), [](const std::string& l) { return l.starts_with("hall:"); });
    return std::vector<std::string>(it, j.end());
  };
  EXPECT_EQ(fromSwitch(sliced), fromSwitch(oneShot));
  const std::vector<std::string> expected = {
      "hall:create #3 on peer post#6", "hall:enable", "door:create #4 on peer -", "post:create #6 off peer hall#3",
      "well:create #7 on peer door#4", "well:enable", "hall:first", "well:first", "hall:frame", "well:frame",
      "hall:frame", "well:frame"};
  EXPECT_EQ(fromSwitch(oneShot), expected);
  // The old scene got frames while the copy was made.
  EXPECT_GT(std::count(sliced.begin(), sliced.end(), "field:frame"),
            std::count(oneShot.begin(), oneShot.end(), "field:frame"));
}

TEST_F(SceneBuild, ALoadAskedForMeanwhileWinsAndTheCopiesGo) {
  World& w = makeWorld();
  w.loadScene("Old");
  w.beginSceneBuild("Town");
  w.continueSceneBuild(0);
  w.loadScene("Old");
  EXPECT_EQ(w.continueSceneBuild(0), 1) << "nothing is left to build";
  EXPECT_EQ(w.sceneName(), "Old");
  EXPECT_EQ(w.findByName("Hall"), nullptr);
  EXPECT_THROW(w.beginSceneBuild("Nowhere"), ContentError);
}

TEST_F(SceneBuild, ReadingInSlicesGivesTheSceneOrItsError) {
  World& w = makeWorld();
  {
    auto reading = w.content().readScene("Town");
    int steps = 0;
    float last = -1;
    while (!reading->step(0)) {
      EXPECT_GE(reading->progress(), last);
      last = reading->progress();
      ++steps;
    }
    EXPECT_GE(steps, 3);
    EXPECT_TRUE(w.content().scene("Town")->ready);
    EXPECT_EQ(w.content().scene("Town")->roots.size(), 3u);
    EXPECT_TRUE(w.content().readScene("Town")->done()) << "read before: nothing to do";
  }
  write("scenes/Bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Starter", "nope": 1}]}]})");
  for (const char* name : {"Bad", "Missing"}) {
    auto reading = w.content().readScene(name);
    EXPECT_THROW(
        {
          while (!reading->step(0)) {
          }
        },
        ContentError)
        << name;
    EXPECT_FALSE(w.content().hasScene("Missing"));
    EXPECT_THROW(w.content().scene(name), ContentError) << name << ": a failed reading leaves nothing behind";
  }
  EXPECT_THROW(w.content().readScene("../etc"), ContentError);
}

}  // namespace
}  // namespace fw
