#include "game/shows/ShowMenu.h"

#include <algorithm>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/shows/ShowFile.h"
#include "game/shows/ShowLaunch.h"
#include "game/shows/ShowStage.h"

namespace fw {

void ShowMenu::describe(TypeBuilder<ShowMenu>& t) {
  t.field("showName", &ShowMenu::showName)
      .field("status", &ShowMenu::status)
      .handler("SaveShow", &ShowMenu::SaveShow)
      .handler("LoadShow", &ShowMenu::LoadShow);
}
FW_REGISTER_TYPE(ShowMenu);

namespace {

constexpr const char* kDefaultName = "Pertunjukan";

// The shows one can load, by file name, the player's own first.
std::string knownShows(World& world) {
  std::vector<std::string> names;
  for (const auto& folder : {ownShowsFolder(world), shippedShowsFolder(world)}) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
      if (e.path().extension() != ".json") continue;
      const std::string n = e.path().stem().string();
      if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

std::string ShowMenu::chosenName() const {
  std::string name = showName ? showName->text() : std::string();
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return kDefaultName;
  name = name.substr(first, name.find_last_not_of(' ') - first + 1);
  return name;
}

void ShowMenu::say(const std::string& line, bool fault) {
  if (status) status->setText(line);
  if (fault)
    world().log().warning(line);
  else
    world().log().info(line);
}

void ShowMenu::SaveShow() {
  const std::string name = chosenName();
  const ShowLayout show = showOnTheGround(world(), name);
  if (show.fireworks.empty()) return say("Nothing to save: set fireworks down on the ground first", true);
  std::string error;
  const auto file = writeShowFile(ownShowsFolder(world()), show, error);
  if (!file) return say("Could not save \"" + name + "\": " + error, true);
  EventTrace& trace = world().trace();
  if (trace.enabled())
    trace.emit("show_saved", {{"name", name},
                              {"file", file->filename().string()},
                              {"fireworks", show.fireworks.size()},
                              {"wires", show.wires.size()}});
  const auto count = [](size_t n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  say("Saved \"" + name + "\": " + count(show.fireworks.size(), "firework") + ", " + count(show.wires.size(), "wire"),
      false);
}

void ShowMenu::LoadShow() {
  const std::string name = chosenName();
  const auto file = findShow(showFileName(name), ownShowsFolder(world()), shippedShowsFolder(world()));
  if (!file) return say("No show named \"" + name + "\" (there are: " + knownShows(world()) + ")", true);
  std::string error;
  auto show = readShowFile(
      *file, [this](const std::string& kind) { return isFireworkKind(world(), kind); }, error);
  if (!show) return say("Could not load \"" + name + "\": " + error, true);
  if (show->name.empty()) show->name = name;
  if (!loadShowHere(world(), *show, error)) return say(error, true);
  say("Playing \"" + show->name + "\"", false);
}

}  // namespace fw
