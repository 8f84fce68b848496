/*
 * The first-person controller on the player template: walks and runs with
 * the movement joystick, turns the body (yaw) and the head pivot (pitch)
 * with the touch look pad, jumps while "Jump" is held, crouches, and zooms
 * the main camera while aiming ("Aim" toggles it). Only the copy owned by
 * this peer reads input or moves; other copies do nothing per frame.
 *
 *   {"type": "Controller", "MainCamera": {"object": "Player/Head/Main Camera"},
 *    "WeaponCamera": {...}, "CameraPosition": {"object": "Player/Head"},
 *    "animator": {"object": "Player/Body"}, "FootstepPlayer": {"object": "Player/Feet"},
 *    "JumpingAudioCLip": "sounds/jump.wav", "LandingAudioClip": "sounds/land.wav"}
 *
 *   Controller* me = Controller::Instance();    // the last one made on this peer
 *   if (me->Grounded()) ... me->Speed() ...     // 1 = walking at full stick
 *
 * The body animator's walking cycle raises "PlayFootstep" twice per cycle;
 * the controller plays a random step for each.
 *
 * Grounding has a grace time: the player counts as grounded until the mover
 * has reported no ground for 0.5 s, which bridges steps and bumps; gravity
 * (10, fall speed capped at 10) applies all the time. In the air the pace
 * stays what it was when the ground was left.
 */
#pragma once

#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiEvent.h"

namespace fw {

class Animator;
class Camera;
class CharacterMover;
class NetworkingView;
class RandomPlayer;

class Controller : public Component {
 public:
  Ref<Camera> MainCamera;
  Ref<Camera> WeaponCamera;
  Ref<SceneObject> CameraPosition;
  Ref<NetworkingView> view;
  Ref<Animator> animator;
  float MouseSensitivity = 100;
  float PlayerSpeed = 5;
  float RunningSpeed = 7;
  float JumpSpeed = 5;
  float AimFov = 40;
  Ref<RandomPlayer> FootstepPlayer;
  Asset<AudioClip> JumpingAudioCLip;
  Asset<AudioClip> LandingAudioClip;
  bool LockControl = false;  // stored only
  bool CanPause = true;      // stored only

  static void describe(TypeBuilder<Controller>& t);

  // The most recently created controller on this peer (null once it is gone).
  static Controller* Instance();

  float Speed() const { return speed_; }
  bool Grounded() const { return m_Grounded; }
  bool isCrounch() const { return isCrounch_; }
  bool isAiming() const { return isAiming_; }
  float verticalSpeed() const { return m_VerticalSpeed; }
  float verticalAngle() const { return m_VerticalAngle; }
  float horizontalAngle() const { return m_HorizontalAngle; }
  float speedAtJump() const { return m_SpeedAtJump; }

  void ToggleCrouch() { isCrounch_ = !isCrounch_; }
  void ToogleAim() { isAiming_ = !isAiming_; }
  void DisplayCursor(bool display) { (void)display; }
  void PlayFootstep();

  // One yaw step: wraps once into 0..360 (360 itself stays).
  static float wrapYaw(float degrees);
  // Turns the body to `yaw` and the head to `pitch` (degrees, pitch clamped
  // to the look pad's limits) at once; the look input goes on from there.
  void setLookAngles(float yaw, float pitch);

  void onCreate() override;
  void onFirstFrame() override;
  void onFrame() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void CrounchController(float dt);
  void AimControl(float dt);

  float m_VerticalSpeed = 0;
  bool m_IsPaused = true;
  float m_VerticalAngle = 0;
  float m_HorizontalAngle = 0;
  float speed_ = 0;
  bool isCrounch_ = false;
  bool isAiming_ = false;
  Ref<CharacterMover> m_CharacterController;
  bool m_Grounded = false;
  float m_GroundedTimer = 0;
  float m_SpeedAtJump = 0;
  std::optional<ListenerId> aimListener_;
  std::optional<ListenerId> crouchListener_;  // nothing adds it; removed if it ever is
  // The body's animator lives on a child object, whose components alone its
  // timed events would reach: the controller listens for its footsteps.
  std::optional<int> footstepListener_;
};

}  // namespace fw
