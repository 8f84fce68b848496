#include "game/player/Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Camera.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MovementJoystick.h"
#include "game/input/bl_TouchPad.h"
#include "game/player/RandomPlayer.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(Controller);

namespace {

struct ControllerInstance {
  Ref<Controller> last;
};

constexpr float kGroundGrace = 0.5f;
constexpr float kGravity = 10;
constexpr float kMaxFallSpeed = 10;

// Clamping t keeps a long frame from overshooting: dt 0.2 at rate 12 gives 2.4, which counts as 1
// and lands on b.
float lerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void Controller::describe(TypeBuilder<Controller>& t) {
  t.field("MainCamera", &Controller::MainCamera)
      .field("WeaponCamera", &Controller::WeaponCamera)
      .field("CameraPosition", &Controller::CameraPosition)
      .field("animator", &Controller::animator)
      .field("MouseSensitivity", &Controller::MouseSensitivity)
      .field("PlayerSpeed", &Controller::PlayerSpeed)
      .field("RunningSpeed", &Controller::RunningSpeed)
      .field("JumpSpeed", &Controller::JumpSpeed)
      .field("AimFov", &Controller::AimFov)
      .field("FootstepPlayer", &Controller::FootstepPlayer)
      .field("JumpingAudioCLip", &Controller::JumpingAudioCLip)
      .field("LandingAudioClip", &Controller::LandingAudioClip)
      .field("LockControl", &Controller::LockControl)
      .field("CanPause", &Controller::CanPause)
      .remoteCall("PlayFootstep", &Controller::PlayFootstep);
}

Controller* Controller::Instance() { return World::current().state<ControllerInstance>().last.get(); }

float Controller::wrapYaw(float degrees) {
  // A single wrap is enough for small steps: 370 becomes 10 and -10 becomes 350, but 800 only
  // comes down to 440.
  if (degrees > 360) degrees -= 360;
  if (degrees < 0) degrees += 360;
  return degrees;
}

void Controller::setLookAngles(float yaw, float pitch) {
  // Unlike wrapYaw this takes a yaw of any size: -450 leaves -90 after fmod, then becomes 270.
  m_HorizontalAngle = std::fmod(yaw, 360.0f);
  if (m_HorizontalAngle < 0) m_HorizontalAngle += 360;
  m_VerticalAngle = std::clamp(pitch, -89.0f, 89.0f);
  Transform& body = object().transform();
  const Vec3 bodyEuler = body.localEulerAngles();
  body.setLocalEulerAngles(Vec3(bodyEuler.x, m_HorizontalAngle, bodyEuler.z));
  if (CameraPosition) {
    Transform& head = CameraPosition->transform();
    const Vec3 headEuler = head.localEulerAngles();
    head.setLocalEulerAngles(Vec3(m_VerticalAngle, headEuler.y, headEuler.z));
  }
}

void Controller::PlayFootstep() {
  if (FootstepPlayer) FootstepPlayer->PlayRandom();
}

void Controller::onCreate() { world().state<ControllerInstance>().last = this; }

void Controller::onFirstFrame() {
  view = object().getComponent<NetworkingView>();
  world().system<InputSystem>().setPointerLocked(true);
  m_Grounded = true;
  m_IsPaused = false;
  Transform& cam = MainCamera->object().transform();
  cam.setParent(&CameraPosition->transform(), false);
  cam.setLocalPosition(Vec3(0));
  cam.setLocalRotation(Quat(1, 0, 0, 0));
  m_CharacterController = object().getComponent<CharacterMover>();
  m_VerticalAngle = 0;
  m_HorizontalAngle = object().transform().localEulerAngles().y;
  if (bl_MobileButton* aim = bl_MobileInput::Button("Aim"))
    aimListener_ = aim->AddOnClickListener([this] { ToogleAim(); });
  // On its own object the animator calls the method itself.
  if (animator && &animator->object() != &object() && !footstepListener_) {
    footstepListener_ = animator->addEventListener([this](const std::string& name) {
      if (name == "PlayFootstep" && isActiveAndEnabled()) PlayFootstep();
    });
  }
}

void Controller::onDestroy() {
  if (animator && footstepListener_) animator->removeEventListener(*footstepListener_);
}

void Controller::onDisable() {
  // The button is looked up again because it may be gone by now; the id is cleared only once the
  // listener has been removed.
  if (bl_MobileButton* crouch = bl_MobileInput::Button("Crouch"); crouch && crouchListener_) {
    crouch->RemoveOnClickListener(*crouchListener_);
    crouchListener_.reset();
  }
  if (bl_MobileButton* aim = bl_MobileInput::Button("Aim"); aim && aimListener_) {
    aim->RemoveOnClickListener(*aimListener_);
    aimListener_.reset();
  }
}

void Controller::onFrame() {
  if (!view || !view->isMine()) return;
  CharacterMover& mover = *m_CharacterController;
  const float dt = float(world().time().deltaTime());

  const bool wasGrounded = m_Grounded;
  bool lostGround = false;
  if (mover.isGrounded()) {
    m_Grounded = true;
    m_GroundedTimer = 0;
  } else if (m_Grounded) {
    // Counts only time without contact, as any contact resets it. A jump clears m_Grounded at once
    // and so skips the grace time.
    m_GroundedTimer += dt;
    if (m_GroundedTimer >= kGroundGrace) {
      m_Grounded = false;
      lostGround = true;
    }
  }

  speed_ = 0;
  Vec3 v(0);
  if (!m_IsPaused) {
    // The grace time also allows a jump shortly after walking off an edge. If the button is still
    // held at touchdown, the flag is cleared again in the same frame and no landing is played.
    if (m_Grounded && bl_MobileInput::GetButton("Jump") && !isCrounch_) {
      animator->setBool("IsJump", true);
      m_Grounded = false;
      m_VerticalSpeed = JumpSpeed;
      lostGround = true;
      FootstepPlayer->PlayClip(JumpingAudioCLip, 0.8f, 1.1f);
    }
    // Without a movement joystick in the scene the player stands still but still falls and looks.
    bl_MovementJoystick* stick = bl_MovementJoystick::Instance();
    const float actualSpeed = stick && stick->isRunning() ? RunningSpeed : PlayerSpeed;
    CrounchController(dt);
    AimControl(dt);
    // Has to follow both places that set lostGround, the expired grace time and the jump. The pace
    // is then frozen: leaving the ground at 7 keeps 7 even if running stops in the air.
    if (lostGround) m_SpeedAtJump = actualSpeed;

    if (stick) v = Vec3(stick->Horizontal(), 0, stick->Vertical());
    // Full diagonal input (1, 1) has length 1.41 and is cut to 1, while a half-pushed stick keeps
    // its smaller value.
    if (glm::dot(v, v) > 1) v = glm::normalize(v);
    const float usedSpeed = m_Grounded ? actualSpeed : m_SpeedAtJump;
    v = Vec3(usedSpeed * v.x, usedSpeed * v.y, usedSpeed * v.z) * dt;
    // The stick vector is in body space, so it is turned by the body's rotation as it stands
    // before this frame's look input.
    mover.move(object().transform().rotation() * v);

    const float h = stick ? stick->Horizontal() : 0;
    const float f = stick ? stick->Vertical() : 0;
    animator->setBool("IsKanan", h > 0);
    animator->setBool("IsKiri", h < 0);
    animator->setBool("IsDepan", f > 0);
    animator->setBool("IsBelakang", f < 0);

    const Vec2 look = bl_TouchPad::GetInputSmooth(10, 0);
    m_HorizontalAngle = wrapYaw(m_HorizontalAngle + look.x * MouseSensitivity);
    Transform& body = object().transform();
    const Vec3 bodyEuler = body.localEulerAngles();
    body.setLocalEulerAngles(Vec3(bodyEuler.x, m_HorizontalAngle, bodyEuler.z));

    m_VerticalAngle = std::clamp(m_VerticalAngle - look.y * MouseSensitivity, -89.0f, 89.0f);
    Transform& head = CameraPosition->transform();
    const Vec3 headEuler = head.localEulerAngles();
    head.setLocalEulerAngles(Vec3(m_VerticalAngle, headEuler.y, headEuler.z));

    // Relative to walking pace: a full stick gives 1 walking and 7 / 5 = 1.4 running with the
    // default speeds. The guard avoids dividing by zero.
    speed_ = dt > 0 && PlayerSpeed != 0 ? glm::length(v) / (PlayerSpeed * dt) : 0;
  }

  // Outside the pause check, so a paused player still falls.
  m_VerticalSpeed = std::max(m_VerticalSpeed - kGravity * dt, -kMaxFallSpeed);
  // Standing still also pushes down a little each frame, and that contact resets the speed, so a
  // later fall starts from zero instead of from built-up gravity.
  if (hasFlag(mover.move(Vec3(0, m_VerticalSpeed * dt, 0)), CollisionFlags::Below)) m_VerticalSpeed = 0;

  if (!wasGrounded && m_Grounded) {
    animator->setBool("IsJump", false);
    FootstepPlayer->PlayClip(LandingAudioClip, 0.8f, 1.1f);
  }
}

void Controller::CrounchController(float dt) {
  const float target = isCrounch_ ? 1.2f : 1.75f;
  const float rate = isCrounch_ ? 8.0f : 12.0f;
  CharacterMover& mover = *m_CharacterController;
  // Closes a share of the remaining gap each frame: at 60 frames per second standing up covers 12
  // / 60, a fifth of it, and crouching about 0.13.
  mover.setHeight(lerpClamped(mover.height(), target, dt * rate));
}

void Controller::AimControl(float dt) {
  const float target = isAiming_ ? AimFov : 60.0f;
  MainCamera->fieldOfView = lerpClamped(MainCamera->fieldOfView, target, dt * 10);
}

}  // namespace fw
