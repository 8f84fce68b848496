#include "game/modes/PhotoMode.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/core/EventTrace.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MovementJoystick.h"
#include "game/input/bl_TouchPad.h"
#include "game/player/Controller.h"

namespace fw {

FW_REGISTER_TYPE(PhotoMode);

void PhotoMode::describe(TypeBuilder<PhotoMode>& t) {
  t.field("moveSpeed", &PhotoMode::moveSpeed)
      .field("turnSensitivity", &PhotoMode::turnSensitivity)
      .handler("Toggle", &PhotoMode::Toggle);
}

void PhotoMode::onFrame() {
  // The picture is the frame drawn after the press (the press's own frame
  // when it came in one): the view goes back once that one is drawn.
  if (handBackDue_ && world().time().frameCount() >= pictureFrame_ + 2) handBack();
  // Polled only while the button is there (an absent one is reported on every poll).
  if (bl_MobileInput::Button("Photo") && bl_MobileInput::GetButtonDown("Photo")) Toggle();
  if (active_) fly(float(world().time().unscaledDeltaTime()));
}

void PhotoMode::Toggle() { active_ ? leave(true) : enter(); }

void PhotoMode::enter() {
  Camera* eyes = Camera::main();
  if (!eyes) return;
  active_ = true;
  playerCamera_ = Ref<Camera>(eyes);
  player_ = Ref<Controller>(Controller::Instance());
  if (Controller* p = player_.get()) p->setEnabled(false);

  SceneObject& free = world().createObject("PhotoCamera");
  free.setTag("MainCamera");
  free.transform().setPositionAndRotation(eyes->transform().position(), eyes->transform().rotation());
  auto& lens = free.addComponent<Camera>();
  lens.fieldOfView = eyes->fieldOfView;
  lens.nearClipPlane = eyes->nearClipPlane;
  lens.farClipPlane = eyes->farClipPlane;
  lens.clear = eyes->clear;
  lens.backgroundColor = eyes->backgroundColor;
  lens.cullingMask = eyes->cullingMask;
  lens.depth = eyes->depth;
  eyes->setEnabled(false);
  freeCamera_ = Ref<SceneObject>(&free);
  const Vec3 euler = free.transform().eulerAngles();
  pitch_ = euler.x > 180 ? euler.x - 360 : euler.x;
  yaw_ = euler.y;

  if (RenderSystem* render = world().findSystem<RenderSystem>()) render->setOverlayShown(false);
  if (world().trace().enabled()) world().trace().emit("photo", {{"what", "entered"}});
}

void PhotoMode::leave(bool savePicture) {
  if (!active_) return;
  active_ = false;
  RenderSystem* render = world().findSystem<RenderSystem>();
  if (savePicture && render) {
    // The frame being drawn now is the picture: the free camera's view with
    // nothing over it. The player gets the view back from the next frame.
    lastPicture_ = nextPictureFile();
    render->requestScreenshot(lastPicture_);
    if (world().trace().enabled()) world().trace().emit("photo", {{"what", "saved"}, {"file", lastPicture_}});
  }
  handBackDue_ = true;
  pictureFrame_ = world().time().frameCount();
  if (!savePicture) handBack();
}

void PhotoMode::handBack() {
  handBackDue_ = false;
  if (RenderSystem* r = world().findSystem<RenderSystem>()) r->setOverlayShown(true);
  if (SceneObject* free = freeCamera_.get()) world().destroy(*free);
  freeCamera_ = {};
  if (Camera* eyes = playerCamera_.get()) eyes->setEnabled(true);
  if (Controller* p = player_.get()) p->setEnabled(true);
  if (world().trace().enabled()) world().trace().emit("photo", {{"what", "left"}});
}

void PhotoMode::fly(float dt) {
  SceneObject* free = freeCamera_.get();
  if (!free) return;
  const Vec2 look = bl_TouchPad::GetInputSmooth(10, 0);
  yaw_ = Controller::wrapYaw(yaw_ + look.x * turnSensitivity);
  pitch_ = std::clamp(pitch_ - look.y * turnSensitivity, -89.0f, 89.0f);
  Transform& t = free->transform();
  t.setEulerAngles({pitch_, yaw_, 0});
  if (bl_MovementJoystick* stick = bl_MovementJoystick::Instance()) {
    const Vec3 along = t.forward() * stick->Vertical() + t.right() * stick->Horizontal();
    t.setPosition(t.position() + along * (moveSpeed * dt));
  }
}

std::string PhotoMode::nextPictureFile() const {
  namespace fs = std::filesystem;
  // The data folder: that of the stored settings (a store kept in memory
  // has none, and the user's default one stands in).
  const fs::path& settings = world().settings().file();
  const fs::path folder = (settings.empty() ? SettingsStore::defaultFolder() : settings.parent_path()) / "photos";
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "photo-%Y%m%d-%H%M%S", &local);
  fs::path file = folder / (std::string(stamp) + ".png");
  for (int n = 2; fs::exists(file); ++n) file = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
  return file.string();
}

void PhotoMode::onDestroy() {
  if (!active_ && !handBackDue_) return;
  // Leaving the scene in photo mode: the overlay comes back.
  if (RenderSystem* r = world().findSystem<RenderSystem>()) r->setOverlayShown(true);
}

}  // namespace fw
