// A shot shakes the shooter's camera within its fading radius and puts it
// back when the shake is over; a switched-off receiver stays still.
#include "packages/camerashake/CameraShakeReceiver.h"
#include "packages/camerashake/CameraShaker.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

class CameraShakeTest : public WeaponWorld {};

TEST_F(CameraShakeTest, AShotJittersTheCameraAndThenRestoresIt) {
  weaponTemplate("Gun", R"("ammoType": 0, "clipSize": 4, "advancedSettings": {"screenShakeMultiplier": 2})");
  WeaponManager& m = shooter({"Gun"});
  Transform& cam = m.transform().find("Head/Cam")->object().transform();
  // Copied before the shot, as the reference to the transform will show the shaken position.
  const Vec3 rest = cam.localPosition();
  m.CurrentWeapon()->Fire();
  float largest = 0;
  for (int i = 0; i < 10; ++i) {
    frames(1);
    // Keeps the largest offset of ten frames, because the offset in a single frame could happen to
    // be small.
    largest = std::max(largest, glm::length(cam.localPosition() - rest));
  }
  EXPECT_GT(largest, 0.0f);
  // The weapon's multiplier of 2 scales a base strength of 0.05; the small extra allows for float
  // rounding.
  EXPECT_LE(largest, 2 * 0.05f + 1e-5f);
  seconds(0.2);
  // Exact equality is intended: the resting position must be restored, not merely approached, or
  // repeated shots would let the camera drift.
  EXPECT_EQ(cam.localPosition(), rest);
}

TEST_F(CameraShakeTest, TheStrengthFadesAndANewRequestReplacesTheOld) {
  CameraShaker::Shake(1.0f, 0.4f);
  const CameraShakeRequest r = CameraShaker::current();
  EXPECT_FLOAT_EQ(CameraShaker::strengthAt(r, r.start), 0.4f);
  // The fade is linear: with 0.75 of the one second gone, 0.4 × 0.25 = 0.1 is left.
  EXPECT_FLOAT_EQ(CameraShaker::strengthAt(r, r.start + 0.75), 0.1f);
  EXPECT_EQ(CameraShaker::strengthAt(r, r.start + 1.0), 0.0f);
  CameraShaker::Shake(0.1f, 0.01f);
  // The newer request wins although it is weaker and the first has not run out.
  EXPECT_FLOAT_EQ(CameraShaker::current().strength, 0.01f);
  EXPECT_GT(CameraShaker::current().serial, r.serial);
}

TEST_F(CameraShakeTest, ASwitchedOffReceiverStaysStill) {
  weaponTemplate("Gun", R"("ammoType": 0, "clipSize": 4)");
  WeaponManager& m = shooter({"Gun"});
  SceneObject& camObject = m.transform().find("Head/Cam")->object();
  camObject.getComponent<CameraShakeReceiver>()->setEnabled(false);
  const Vec3 rest = camObject.transform().localPosition();
  m.CurrentWeapon()->Fire();
  frames(5);
  EXPECT_EQ(camObject.transform().localPosition(), rest);
}

}  // namespace
}  // namespace fw
