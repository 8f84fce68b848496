#include "game/net/PlayerName.h"

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/net/NameRules.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(PlayerName);

namespace {
constexpr const char* kStoredName = "PlayerName";
}

void PlayerName::onFirstFrame() {
  SettingsStore& settings = world().settings();
  // Without a stored name the field keeps the text it already has.
  if (InputField* field = nameInpunField.get(); field && settings.hasKey(kStoredName)) {
    field->setText(settings.getString(kStoredName));
  }
}

void PlayerName::PlacePlayerName() {
  InputField* field = nameInpunField.get();
  const std::string typed = field ? field->text() : std::string();
  const bool blank = isBlankName(typed);
  // The substitution comes before the check, so "Player" is also what gets stored, and a field
  // left blank shows "Player" next time.
  const std::string name = blank ? "Player" : typed;
  if (const std::string why = nickNameProblem(name); !why.empty()) {
    if (Text* label = message.get()) label->setText(why);
    return;
  }
  if (Text* label = message.get()) label->setText("");
  NetworkingService::of(world()).setNickName(name);
  world().settings().setString(kStoredName, name);
  if (SceneObject* next = Next.get()) next->setActive(blank);
  if (SceneObject* done = panel.get()) done->setActive(false);
}

}  // namespace fw
