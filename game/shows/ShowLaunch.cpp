#include "game/shows/ShowLaunch.h"

#include <optional>

#include "engine/core/Content.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "game/player/Controller.h"
#include "game/shows/ShowFile.h"
#include "game/shows/ShowStage.h"
#include "service/engine/NetworkingService.h"

namespace fw {

namespace {

const bool declared = LaunchOptions::declare(
    {"show", "FILE", "play a show (a show file, or the name of a saved or shipped one) in front of the player",
     LaunchOptions::notEmpty("a show file or name")});

// How long after the player appears the show is placed: the scene's items
// have dropped and settled by then, so the spot it takes stays clear.
constexpr double kSettleSeconds = 1.5;

class LaunchedShow : public WorldSystem {
 public:
  explicit LaunchedShow(World&) {}
  ShowLayout show;
  bool pending = false;

  int order() const override { return 2000; }
  void dispatch(World& world) override {
    if (!pending) return;
    Controller* me = Controller::Instance();
    if (!me) {
      seenAt_.reset();
      return;
    }
    const double now = world.time().time();
    if (!seenAt_) seenAt_ = now;
    if (now - *seenAt_ < kSettleSeconds) return;
    pending = false;
    std::string error;
    if (!loadShowHere(world, show, error)) world.log().error("show \"" + show.name + "\": " + error);
  }

 private:
  std::optional<double> seenAt_;
};

}  // namespace

std::filesystem::path ownShowsFolder(World& world) { return world.settings().file().parent_path() / "shows"; }
std::filesystem::path shippedShowsFolder(World& world) { return world.content().root() / "shows"; }

std::string startShowFromLaunch(World& world) {
  (void)declared;
  const auto it = world.options().launch.find("show");
  if (it == world.options().launch.end()) return {};
  const std::string& given = it->second;
  std::filesystem::path file = given;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    const auto named = findShow(given, ownShowsFolder(world), shippedShowsFolder(world));
    if (!named) return "--show " + given + ": no such show file, and no saved or shipped show of that name";
    file = *named;
  }
  std::string error;
  auto show = readShowFile(
      file, [&world](const std::string& kind) { return isFireworkKind(world, kind); }, error);
  if (!show) return "--show: " + error;
  if (show->name.empty()) show->name = file.stem().string();
  LaunchedShow& launched = world.system<LaunchedShow>();
  launched.show = std::move(*show);
  launched.pending = true;
  return {};
}

}  // namespace fw
