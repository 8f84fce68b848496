// The manager: starting weapons and stock, switching by wheel, number keys
// and the slot switcher, the clamped stock, ammunition boxes, the
// ammunition label, switching while reloading, and the buttons.
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/input/bl_SlotSwitcher.h"
#include "game/weapons/AmmoBox.h"
#include "game/weapons/GameDatabase.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

// Drives a weapon manager through injected input, on-screen buttons, slot switcher calls and
// direct calls, then reads back the held weapon, its clip, the stock and the label. The set-up
// builds the HUD and the weapon templates first, because shooter() refers to both the moment it
// makes its object. Time passes only when a test steps the world, so injected keys and scrolls
// have no effect until frames() runs. Calls on the manager or the switcher, by contrast, are
// checked straight away.
class WeaponManagerTest : public WeaponWorld {
 protected:
  void SetUp() override {
    // The base set-up comes first, so the pools, sounds and impacts have had a frame before the
    // HUD or a weapon appears.
    WeaponWorld::SetUp();
    SceneObject& hud = make("TestSlots", R"({"objects": [{"name": "Slots", "components": [
        {"type": "bl_SlotSwitcher", "numberOfSlots": 3, "WeaponNameText": {"object": "Slots/Name"},
         "AmmoText": {"object": "Slots/Ammo"}}, {"type": "WeaponInfoUI"}],
        "children": [{"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                     {"name": "Ammo", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})");
    label = hud.transform().find("Ammo")->object().getComponent<Text>();
    // Each weapon has its own ammunition type, so a reload or a pick-up for one can't change the
    // stock of another and blur a test's numbers.
    weaponTemplate("Pistol", R"("ammoType": 0, "clipSize": 8, "fireRate": 0.1, "triggerType": "Manual")");
    weaponTemplate("Rifle", R"("ammoType": 1, "clipSize": 30, "fireRate": 0.1, "triggerType": "Auto")");
    weaponTemplate("Shotgun", R"("ammoType": 2, "clipSize": 5, "fireRate": 0.1)");
  }
  InputSystem& input() { return world->system<InputSystem>(); }
  // Down for one frame and up for the next makes each call a complete press, so the same key can
  // be sent twice in a row and count twice.
  void key(const std::string& k) {
    input().injectKey(k, true);
    frames(1);
    input().injectKey(k, false);
    frames(1);
  }
  void scroll(float notches) {
    input().injectScroll(notches);
    frames(1);
  }
  // With no weapon held this gives an empty name, so a failed comparison prints instead of the
  // test crashing on a null pointer.
  std::string current(WeaponManager& m) { return m.CurrentWeapon() ? m.CurrentWeapon()->object().name() : ""; }

  Text* label = nullptr;
};

TEST_F(WeaponManagerTest, TheFirstFrameMakesTheWeaponsAndLeavesTheStockAsWritten) {
  WeaponManager& m =
      shooter({"Pistol", "Rifle", "Shotgun"}, R"([{"ammoType": 0, "amount": 20}, {"ammoType": 1, "amount": 90}])");
  ASSERT_EQ(m.weapons().size(), 3u);
  EXPECT_EQ(current(m), "Pistol");
  EXPECT_EQ(m.CurrentWeapon()->ClipContent(), 8);
  EXPECT_EQ(m.GetAmmo(0), 20);  // filling the first clip took nothing from the written stock
  EXPECT_TRUE(m.weapons()[0]->object().activeSelf());
  EXPECT_FALSE(m.weapons()[1]->object().activeSelf());
  EXPECT_EQ(m.weapons()[0]->object().transform().parent(), &m.WeaponPosition->transform());
  EXPECT_EQ(label->text(), "8/20");
  // Three weapons listed twice give the 6.
  EXPECT_EQ(bl_SlotSwitcher::Instance()->slotsData.size(), 6u);  // listed on enabling and on pick-up
}

TEST_F(WeaponManagerTest, TheWheelStepsAroundAndTheNumberKeysPick) {
  WeaponManager& m = shooter({"Pistol", "Rifle", "Shotgun"});
  // The wheel wraps at both ends: one notch down from index 0 lands on index 2, and one notch up
  // from there returns to index 0.
  scroll(-1);
  EXPECT_EQ(current(m), "Shotgun");
  scroll(1);
  EXPECT_EQ(current(m), "Pistol");
  // Number keys count from one, so "2" picks index 1, and the switcher's own slot has to follow.
  key("2");
  EXPECT_EQ(current(m), "Rifle");
  EXPECT_EQ(bl_SlotSwitcher::Instance()->currentSlot(), 1);
  key("1");
  EXPECT_EQ(current(m), "Pistol");
  key("0");  // the tenth weapon: there is none
  // With three weapons "4" would be index 3, past the end, and the held weapon stays.
  key("4");
  EXPECT_EQ(current(m), "Pistol");
}

TEST_F(WeaponManagerTest, TheSlotSwitcherStepsTheWeaponsAndItsOwnSlot) {
  WeaponManager& m = shooter({"Pistol", "Rifle", "Shotgun"});
  // No frame is stepped after these calls: the manager changes weapon inside Next() and
  // Previous().
  bl_SlotSwitcher::Instance()->Next();
  EXPECT_EQ(current(m), "Rifle");
  EXPECT_EQ(bl_SlotSwitcher::Instance()->currentSlot(), 1);
  // Two steps back from index 1 go to 0 and then wrap to 2.
  bl_SlotSwitcher::Instance()->Previous();
  bl_SlotSwitcher::Instance()->Previous();
  EXPECT_EQ(current(m), "Shotgun");
  m.setEnabled(false);  // a disabled manager hears nothing
  bl_SlotSwitcher::Instance()->Next();
  EXPECT_EQ(current(m), "Shotgun");
}

TEST_F(WeaponManagerTest, TheStockIsClampedAndAskingAddsNothing) {
  WeaponManager& m = shooter({"Pistol"});
  m.ChangeAmmo(5, 500);
  // The second call would reach 1000; the stock stops at 999.
  m.ChangeAmmo(5, 500);
  EXPECT_EQ(m.GetAmmo(5), 999);
  m.ChangeAmmo(6, 3);
  // 3 - 5 would be -2; the stock stops at 0 and doesn't keep a debt for the next pick-up.
  m.ChangeAmmo(6, -5);
  EXPECT_EQ(m.GetAmmo(6), 0);
  EXPECT_EQ(m.GetAmmo(7), 0);
  // The stock starts empty here, so 0 + 4 shows as 4, and the label changes during the call
  // without a frame.
  m.ChangeAmmo(0, 4);
  EXPECT_EQ(label->text(), "8/4");  // clip and stock, like every other refresh
}

TEST_F(WeaponManagerTest, ASecondWeaponOfTheSameNameAddsItsClipToTheStock) {
  // The second pistol isn't made; its clip of 8 goes to a stock that started at 0.
  WeaponManager& m = shooter({"Pistol", "Pistol"});
  EXPECT_EQ(m.weapons().size(), 1u);
  EXPECT_EQ(m.GetAmmo(0), 8);
}

TEST_F(WeaponManagerTest, NoStartingWeaponsHoldsNothingAndStillCountsAmmunition) {
  WeaponManager& m = shooter({});
  EXPECT_EQ(m.CurrentWeapon(), nullptr);
  // Firing, picking and scrolling must all pass quietly with no weapon in hand; the log check at
  // the end would show a complaint.
  button("Fire").pointerDown(0);
  key("1");
  scroll(1);
  m.ChangeAmmo(1, 30);
  EXPECT_EQ(m.GetAmmo(1), 30);
  EXPECT_EQ(logs->lines().size(), 0u);
}

TEST_F(WeaponManagerTest, AnAmmunitionBoxBringsBackAnEmptiedWeapon) {
  WeaponManager& m = shooter({"Shotgun"}, R"([{"ammoType": 2, "amount": 0}])");
  Weapon& w = *m.CurrentWeapon();
  // The first clip of 5 is filled even with a stock of 0. Shots are 0.2 s apart against a fire
  // rate of 0.1, so every call finds the weapon ready.
  for (int i = 0; i < 5; ++i) {
    w.Fire();
    seconds(0.2);
  }
  seconds(0.5);
  ASSERT_EQ(w.ClipContent(), 0);
  ASSERT_FALSE(w.object().activeSelf());
  SceneObject& box = make("TestBox", R"({"objects": [{"name": "Box", "components": [
      {"type": "BoxCollider", "isTrigger": true}, {"type": "AmmoBox", "ammoType": 2, "amount": 7}]}]})");
  // A collider on the shooter's object plays the player's body. The trigger handler is called
  // directly, so no physics overlap has to happen.
  auto& body = m.object().addComponent<SphereCollider>();
  box.getComponent<AmmoBox>()->onTriggerEnter(*box.getComponent<Collider>());  // not a player: ignored
  box.getComponent<AmmoBox>()->onTriggerEnter(body);
  EXPECT_TRUE(w.object().activeSelf());
  // Of the 7 rounds in the box, 5 fill the empty clip and 2 stay in the stock.
  EXPECT_EQ(w.ClipContent(), 5);
  EXPECT_EQ(m.GetAmmo(2), 2);
  // The box is destroyed by the coming frame, which leaves `box` dangling; the Ref can still be
  // asked whether its object exists.
  const Ref<SceneObject> boxRef = box;
  frames(1);
  EXPECT_FALSE(boxRef) << "a used ammunition box goes";
}

TEST_F(WeaponManagerTest, SwitchingWhileReloadingLeavesTheClipFilledOnce) {
  WeaponManager& m = shooter({"Rifle", "Pistol"}, R"([{"ammoType": 1, "amount": 90}])");
  Weapon& rifle = *m.CurrentWeapon();
  bl_MobileButton& fire = button("Fire");
  frames(1);
  fire.pointerDown(0);
  seconds(0.5);
  fire.pointerUp(0);
  // Lets the last shot's animation end, since the weapon has to be idle for the reload to start.
  seconds(0.3);
  // The count is measured, not assumed, because the number of shots depends on how the fire rate
  // falls on the frames.
  const int used = 30 - rifle.ClipContent();
  ASSERT_GT(used, 0);
  rifle.Reload();
  ASSERT_EQ(rifle.CurrentState(), WeaponState::Reloading);
  key("2");
  key("1");
  EXPECT_EQ(current(m), "Rifle");
  EXPECT_EQ(rifle.CurrentState(), WeaponState::Idle);
  // With 4 shots the clip goes from 26 to 30 and the stock from 90 to 86; leaving and coming back
  // must not move rounds again.
  EXPECT_EQ(rifle.ClipContent(), 30);
  EXPECT_EQ(m.GetAmmo(1), 90 - used);
  // It can fire at once, the reload animation forgotten.
  const int before = fires();
  fire.pointerDown(0);
  frames(1);
  EXPECT_EQ(fires(), before + 1);
}

TEST_F(WeaponManagerTest, FireAndReloadComeFromTheButtons) {
  // A stock of 5 is less than a clip, so the reload may fall short and both outcomes fit the
  // checks below.
  WeaponManager& m = shooter({"Rifle"}, R"([{"ammoType": 1, "amount": 5}])");
  bl_MobileButton& fire = button("Fire");
  bl_MobileButton& reload = button("Reload");
  frames(1);
  fire.pointerDown(0);
  seconds(0.5);
  fire.pointerUp(0);
  frames(1);
  const int shots = fires();
  EXPECT_GE(shots, 3);
  EXPECT_EQ(m.CurrentWeapon()->ClipContent(), 30 - shots);
  reload.pointerDown(1);
  seconds(0.2);
  reload.pointerUp(1);
  // 4 shots give 26 + 4 = 30 with 1 round left; 6 shots give 24 + 5 = 29 with none left.
  EXPECT_EQ(m.CurrentWeapon()->ClipContent(), 30 - shots + std::min(shots, 5));
  EXPECT_EQ(m.GetAmmo(1), std::max(0, 5 - shots));
}

TEST(GameDatabaseTest, TheCatalogueNamesTheAmmunitionTypes) {
  World world(WorldOptions{.headless = true, .name = "db"});
  // Instance() takes no world, so this scope has to make the new world the current one first.
  World::Scope scope(world);
  GameDatabase* db = GameDatabase::Instance();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(GameDatabase::Instance(), db);
  EXPECT_EQ(db->ammoDatabase.GetEntry(1).name, "Rifle rounds");
  EXPECT_EQ(db->ammoDatabase.GetEntry("Launcher shells").id, 2);
  // Names match with their case, and an unknown name or number throws instead of giving an empty
  // entry.
  EXPECT_THROW(db->ammoDatabase.GetEntry("rifle rounds"), std::out_of_range);
  EXPECT_THROW(db->ammoDatabase.GetEntry(42), std::out_of_range);
  EXPECT_FALSE(db->episodes.empty());
}

}  // namespace
}  // namespace fw
