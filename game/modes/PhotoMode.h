/*
 * Photo mode: the "Photo" button (on the HUD, or its key) hides everything
 * drawn over the view (HUD, panels, chat, announcements) and takes the view
 * away from the player to a free camera that starts at the player's eyes. The
 * movement joystick flies it (along the view, and sideways), the look pad
 * turns it; the player stands where they were. The game goes on meanwhile (in
 * a room every peer's clock must keep pace, and scenarios run on game time);
 * slow motion, played alone, gives a burst time to be framed. Pressing "Photo" again saves
 * the picture, without anything drawn over it, as a PNG in the data folder's
 * photos/ and gives the view back to the player. Traced as `photo`.
 *
 *   {"type": "PhotoMode", "moveSpeed": 4}
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class Camera;
class Controller;

class PhotoMode : public Component {
 public:
  float moveSpeed = 4;           // metres a second at full deflection
  float turnSensitivity = 100;   // as the player's look

  static void describe(TypeBuilder<PhotoMode>& t);

  void onFrame() override;
  void onDestroy() override;

  // Enters photo mode, or saves the picture and leaves it.
  void Toggle();
  bool active() const { return active_; }
  // The picture saved last (empty before the first).
  const std::string& lastPicture() const { return lastPicture_; }

 private:
  void enter();
  void leave(bool savePicture);
  void handBack();
  void fly(float dt);
  std::string nextPictureFile() const;

  bool active_ = false;
  bool handBackDue_ = false;  // the picture is being taken: the view goes back after it
  uint64_t pictureFrame_ = 0;
  float yaw_ = 0, pitch_ = 0;
  Ref<SceneObject> freeCamera_;
  Ref<Camera> playerCamera_;
  Ref<Controller> player_;
  std::string lastPicture_;
};

}  // namespace fw
