// The game's program: a window, or --headless for automated play.

#include <csignal>
#include <cstdio>
#include <iostream>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/headless/CommandLine.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/InputSystem.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/autoplay/Autoplay.h"
#include "game/net/AnnouncementBoard.h"
#include "game/net/OfflinePlay.h"
#include "game/net/OnlinePlay.h"
#include "game/shows/ShowLaunch.h"

namespace {

std::atomic<bool> gStop{false};

void onSignal(int) { gStop = true; }

// The menu; played alone (--offline) or without a menu, the village.
std::string defaultScene(fw::World& world) {
  if (fw::onlineRequested(world)) return fw::onlineDefaultScene(world);
  if (!fw::offlineRequested(world) && world.content().hasScene("MainMenu")) return "MainMenu";
  return world.content().hasScene("SampleScene") ? "SampleScene" : "Demo";
}

int fail(const std::string& text, int code = 1) {
  std::fprintf(stderr, "fireworks: %s\n", text.c_str());
  return code;
}

// Steps the world at the window's pace until the window closes or the game
// quits; the frame, second and stop limits apply as in headless runs.
void runWindowed(fw::World& world, fw::GameWindow& window, const fw::GameCommandLine& cl) {
  world.system<fw::InputSystem>();
  window.attach(world);
  double dt = 1.0 / 60.0;
  int64_t frames = 0;
  const double start = world.time().time();
  while (!window.closeRequested() && !world.quitRequested() && !gStop) {
    if (cl.frames && frames >= *cl.frames) break;
    if (cl.seconds && world.time().time() - start >= *cl.seconds - 1e-9) break;
    world.step(dt);
    ++frames;
    dt = window.present();
  }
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
  // The player's or operator's region file beside the stored settings, unless
  // one is given.
  auto launch = cl.launch;
  if (const auto regions = dataDir / "regions.json"; !launch.count("regions") && std::filesystem::exists(regions))
    launch["regions"] = regions.string();
  auto settings = std::make_shared<fw::SettingsStore>(
      dataDir, [](const std::string& w) { std::fprintf(stderr, "[warning] %s\n", w.c_str()); });

  // The window comes first: worlds share its GL context.
  std::unique_ptr<fw::GameWindow> window;
  if (!cl.headless) {
    try {
      window = std::make_unique<fw::GameWindow>(fw::WindowOptions::fromLaunch(cl.launch));
    } catch (const std::exception& e) {
      return fail(std::string("cannot open a window: ") + e.what() + " (run it with --headless to play without one)");
    }
  }

  const std::filesystem::path content =
      cl.contentDir.empty() ? fw::ContentLibrary::defaultRoot() : std::filesystem::path(cl.contentDir);
  if (content.empty()) {
    std::string looked;
    for (const auto& p : fw::ContentLibrary::searchPath()) looked += (looked.empty() ? "" : ", ") + p.string();
    return fail("no content folder found (looked in: " + looked + "); give one with --content DIR");
  }

  std::unique_ptr<fw::World> world;
  try {
    world = std::make_unique<fw::World>(fw::WorldOptions{.seed = cl.seed,
                                                         .contentRoot = content,
                                                         .settings = settings,
                                                         .headless = cl.headless,
                                                         .name = "game",
                                                         .launch = launch});
  } catch (const fw::ContentError& e) {
    return fail(e.what());
  }
  if (const std::string error = fw::startAutoplay(*world); !error.empty()) return fail(error, 2);
  if (const std::string error = fw::startShowFromLaunch(*world); !error.empty()) return fail(error, 2);
  if (!cl.trace.empty()) {
    std::string error;
    if (!world->trace().open(cl.trace, error)) return fail(error);
  }
  // Sound from the first frame on, so a capture file starts at time 0; the
  // interface from the start too, so GUI passes run before any canvas exists.
  world->system<fw::AudioSystem>();
  world->system<fw::UiSystem>();
  // Headless it draws nothing unless a screenshot is asked for.
  world->system<fw::RenderSystem>();
  // The server operator's announcements, in every scene from the first on.
  fw::AnnouncementBoard::install(*world);

  const std::string scene = cl.scene.empty() ? defaultScene(*world) : cl.scene;
  if (!world->content().hasScene(scene)) {
    std::string known;
    for (const auto& n : world->content().sceneNames()) known += (known.empty() ? "" : ", ") + n;
    return fail("no scene named \"" + scene + "\" in " + world->content().root().string() +
                "/scenes (there are: " + (known.empty() ? "none" : known) + ")");
  }
  // A scene that does not load is one fault, online or offline: caught
  // before joining a room, and with the same code either way.
  try {
    world->content().scene(scene);
  } catch (const fw::ContentError& e) {
    return fail(std::string("cannot load scene \"") + scene + "\": " + e.what());
  }
  if (fw::onlineRequested(*world)) {
    // Online: the scene loads once the room is joined.
    if (const std::string error = fw::startOnlinePlay(*world, scene); !error.empty()) return fail(error, 2);
  } else {
    // Offline play: the local room exists before the scene's players spawn.
    if (fw::offlineRequested(*world) || (cl.scene.empty() && scene == "SampleScene")) fw::startOfflineRoom(*world);
    try {
      world->loadScene(scene);
    } catch (const fw::ContentError& e) {
      return fail(std::string("cannot load scene \"") + scene + "\": " + e.what());
    }
  }

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  if (window) {
    runWindowed(*world, *window, cl);
  } else {
    fw::runHeadless(*world, {.frames = cl.frames, .seconds = cl.seconds, .dt = cl.dt, .realTime = !cl.fast}, &gStop);
  }
  const std::string onlineFailure = fw::onlineFailure(*world);
  const std::string scriptFailure = fw::autoplayFailure(*world);
  world.reset();
  window.reset();
  settings->save();
  if (!onlineFailure.empty()) return fail(onlineFailure);
  // A scenario whose steps could not all be played is a failed run.
  return scriptFailure.empty() ? 0 : fail("scenario: " + scriptFailure, 3);
}
