// The game's program: a window, or --headless for automated play.

#include <csignal>
#include <cstdio>
#include <iostream>

#include "engine/core/World.h"
#include "engine/headless/CommandLine.h"
#include "engine/headless/HeadlessRunner.h"

namespace {

std::atomic<bool> gStop{false};

void onSignal(int) { gStop = true; }

std::string defaultScene(fw::World& world) { return world.content().hasScene("MainMenu") ? "MainMenu" : "Demo"; }

int fail(const std::string& text, int code = 1) {
  std::fprintf(stderr, "fireworks: %s\n", text.c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const fw::GameCommandLine cl = fw::parseGameCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) return fail(cl.error + " (see --help)", 2);
  if (cl.help) {
    std::cout << fw::gameUsage();
    return 0;
  }
  if (cl.version) {
    std::cout << "fireworks " << FW_VERSION << "\n";
    return 0;
  }

  const auto dataDir = cl.dataDir.empty() ? fw::SettingsStore::defaultFolder() : std::filesystem::path(cl.dataDir);
  auto settings = std::make_shared<fw::SettingsStore>(
      dataDir, [](const std::string& w) { std::fprintf(stderr, "[warning] %s\n", w.c_str()); });

  std::unique_ptr<fw::World> world;
  try {
    world = std::make_unique<fw::World>(fw::WorldOptions{
        .seed = cl.seed, .settings = settings, .headless = cl.headless, .name = "game", .launch = cl.launch});
  } catch (const fw::ContentError& e) {
    return fail(e.what());
  }
  if (!cl.trace.empty()) {
    std::string error;
    if (!world->trace().open(cl.trace, error)) return fail(error);
  }

  const std::string scene = cl.scene.empty() ? defaultScene(*world) : cl.scene;
  if (!world->content().hasScene(scene)) {
    std::string known;
    for (const auto& n : world->content().sceneNames()) known += (known.empty() ? "" : ", ") + n;
    return fail("no scene named \"" + scene + "\" in " + world->content().root().string() +
                "/scenes (there are: " + (known.empty() ? "none" : known) + ")");
  }
  try {
    world->loadScene(scene);
  } catch (const fw::ContentError& e) {
    return fail(std::string("cannot load scene \"") + scene + "\": " + e.what());
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  if (!cl.headless) {
    return fail("this build cannot open a window yet; run it with --headless");
  }
  fw::runHeadless(*world, {.frames = cl.frames, .seconds = cl.seconds, .dt = cl.dt, .realTime = !cl.fast}, &gStop);
  world.reset();
  settings->save();
  return 0;
}
