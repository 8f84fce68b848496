// The loading screen in the real scenes: from the menu into each game scene
// and back through the settings menu, its bar filling to the end.
#include <gtest/gtest.h>

#include <cstdio>

#include "MenuWorlds.h"
#include "engine/input/InputSystem.h"
#include "packages/loading/LoadingScreen.h"

namespace fw::testing {
namespace {

class Loading : public MenuWorlds {
 protected:
  // These tests watch the bar frame by frame.
  Loading() { waitForLoads_ = false; }
  // Steps until the loading screen has gone; returns the bar's values seen
  // at the end of each frame it was up.
  std::vector<float> waitForLoad(Game& g) {
    std::vector<float> bar;
    for (int i = 0; i < 3000; ++i) {
      step(kFrame);
      const LoadingProgress* p = g.world->findFirst<LoadingProgress>();
      if (!p) break;
      bar.push_back(p->progress());
    }
    return bar;
  }
  const EventTrace::Fields* lastLoading(const Game& g) {
    const EventTrace::Fields* last = nullptr;
    for (const auto& l : g.trace)
      if (l["ev"] == "loading") last = &l;
    return last;
  }
};

TEST_F(Loading, TheBarFillsAsTheSceneIsReadAndMadeAndThePanelGoes) {
  for (const auto& [button, scene] :
       {std::pair<std::string, std::string>{"PlayVillage", "SampleScene"}, {"PlayCity", "Kota"}}) {
    Game& g = newGame(button);
    g.press(button);
    const std::vector<float> bar = waitForLoad(g);
    EXPECT_EQ(g.world->sceneName(), scene);
    ASSERT_GE(bar.size(), 2u) << scene;
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << scene;
    EXPECT_GT(bar.back(), bar.front()) << scene << ": the bar never moved";
    EXPECT_EQ(g.world->findFirst<LoadingProgress>(), nullptr) << scene << ": the panel stayed";
    const EventTrace::Fields* done = lastLoading(g);
    ASSERT_NE(done, nullptr) << scene;
    EXPECT_EQ((*done)["scene"], scene);
    EXPECT_GE((*done)["frames"].get<int>(), 4);
    EXPECT_EQ(bar.back(), 1) << scene;
    // A measurement, not a verdict: it depends on the machine and the build.
    std::printf("loading %s: %d frames, longest %.1f ms\n", scene.c_str(), (*done)["frames"].get<int>(),
                (*done)["longest_ms"].get<double>());

    // And back through the settings menu.
    {
      World::Scope scope(*g.world);
      g.world->system<InputSystem>().injectKey("Escape", true);
    }
    step(kFrame);
    g.press("MainMenu");
    waitForLoad(g);
    EXPECT_EQ(g.world->sceneName(), "MainMenu") << "from " << scene;
    EXPECT_EQ((*lastLoading(g))["scene"], "MainMenu");
    EXPECT_EQ(g.problems(), "") << scene;
    games_.clear();
  }
}

TEST_F(Loading, ASceneThatCannotBeReadIsAnErrorAndThePanelGoes) {
  Game& g = newGame("g");
  {
    World::Scope scope(*g.world);
    g.world->findFirst<LoadingScreen>()->LoadScene("NoSuchScene");
  }
  waitForLoad(g);
  EXPECT_EQ(g.world->sceneName(), "MainMenu");
  EXPECT_EQ(g.world->findFirst<LoadingProgress>(), nullptr);
  EXPECT_NE(g.problems().find("cannot load scene \"NoSuchScene\""), std::string::npos) << g.problems();
}

}  // namespace
}  // namespace fw::testing
