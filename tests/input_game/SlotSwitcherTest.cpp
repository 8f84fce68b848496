/*
 * Checks the weapon slot switcher, whose steps are requests that a subscriber has to confirm.
 * FireChangeSlotEvent passes the event arguments to the handlers, and the slot and its label
 * change only if ChangeDone comes back true. The handler list is static but kept per world, so the
 * fixture records its subscriptions and removes them at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputWorld.h"
#include "engine/ui/Text.h"
#include "game/input/bl_SlotSwitcher.h"

namespace fw {
namespace {

using SlotData = bl_SlotSwitcher::SlotData;
using Args = bl_SlotSwitcher::SlotChangeEventArgs;

class SlotSwitcherTest : public InputWorld {
 protected:
  SlotSwitcherTest() {
    SceneObject& o = make("Slots", R"({"objects": [{"name": "Slots",
        "components": [{"type": "bl_SlotSwitcher", "numberOfSlots": 4,
                        "WeaponNameText": {"object": "Slots/Name"},
                        "slotsData": [{"ItemName": "Rifle"}, {"ItemName": "Pistol"},
                                      {"ItemName": "Knife"}, {"ItemName": "Gas"}]}],
        "children": [{"name": "Name", "components": [{"type": "Text"}]}]}]})");
    switcher = o.getComponent<bl_SlotSwitcher>();
    label = o.transform().find("Name")->object().getComponent<Text>();
  }
  // The base class still holds the world and its scope at this point, so the removal reaches the
  // list the handlers were added to.
  ~SlotSwitcherTest() override {
    for (uint64_t id : subscriptions) bl_SlotSwitcher::onChangeSlotHandler.remove(id);
  }
  void confirmAll() {
    subscriptions.push_back(
        bl_SlotSwitcher::onChangeSlotHandler.add([](bl_SlotSwitcher&, Args& e) { e.ChangeDone = true; }));
  }

  bl_SlotSwitcher* switcher = nullptr;
  Text* label = nullptr;
  std::vector<uint64_t> subscriptions;
};

TEST_F(SlotSwitcherTest, StepsWrapAroundWhenConfirmed) {
  confirmAll();
  struct Case {
    int from;
    bool forward;
    int to;
  };
  // With four slots, a step past 3 gives 0 and a step below 0 gives 3. Starting at -2 also ends at
  // 3, the last slot; a modulo of -3 by 4 would give 1.
  const std::vector<Case> cases = {{0, true, 1}, {3, true, 0}, {0, false, 3}, {2, false, 1}, {-2, false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.forward ? " next" : " previous"));
    switcher->ChangeSlot(c.from);
    switcher->FireChangeSlotEvent(c.forward);
    EXPECT_EQ(switcher->currentSlot(), c.to);
    EXPECT_EQ(label->text(), switcher->slotsData[size_t(c.to)].ItemName);
  }
}

TEST_F(SlotSwitcherTest, UnconfirmedOrUnheardStepsChangeNothing) {
  switcher->FireChangeSlotEvent(true);  // no subscriber at all
  EXPECT_EQ(switcher->currentSlot(), 0);

  std::vector<bool> seen;
  subscriptions.push_back(bl_SlotSwitcher::onChangeSlotHandler.add([&](bl_SlotSwitcher& sender, Args& e) {
    EXPECT_EQ(&sender, switcher);
    // Every event starts unconfirmed. This also relies on the handler being first in line: after a
    // confirming one it would see true.
    EXPECT_FALSE(e.ChangeDone);
    seen.push_back(e.ChangeForward());
  }));
  switcher->FireChangeSlotEvent(true);
  switcher->FireChangeSlotEvent(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(switcher->currentSlot(), 0);

  // A later subscriber that confirms is enough; handlers run in order.
  confirmAll();
  // The first handler still runs and leaves ChangeDone alone; the second sets it, and the step
  // from 0 to 1 goes through.
  switcher->FireChangeSlotEvent(true);
  EXPECT_EQ(switcher->currentSlot(), 1);
  EXPECT_EQ(label->text(), "Pistol");
}

TEST_F(SlotSwitcherTest, SlotRecordsAreSetAppendedAndGuarded) {
  LogCapture log(world->log());
  // Valid indices are 0 to 3, so 4 is refused with a warning and doesn't grow the list.
  switcher->SetDataForSlot(4, {"Bomb", {}});
  EXPECT_EQ(log.count("You are trying to set data for a non-setup slot."), 1);
  EXPECT_EQ(switcher->slotsData.size(), 4u);

  switcher->ChangeSlot(3);
  switcher->SetDataForSlot(3, {"Lighter", {}});
  // Writing to the slot in use refreshes its label without another ChangeSlot.
  EXPECT_EQ(label->text(), "Lighter");

  switcher->SetSlotsData({{"A", {}}, {"B", {}}});
  // The new list has two records, so a slot that exists in it is chosen before the append.
  switcher->ChangeSlot(1);
  switcher->AddNewSlot({"C", {}});
  ASSERT_EQ(switcher->slotsData.size(), 3u);
  EXPECT_EQ(switcher->slotsData[2].ItemName, "C");
  EXPECT_EQ(switcher->currentSlot(), 1);
  EXPECT_EQ(label->text(), "B");
}

TEST_F(SlotSwitcherTest, ChangeEventIsKeptPerWorld) {
  confirmAll();
  World other(WorldOptions{.name = "other peer"});
  // Destroyed before the other world and before the fixture, so the fixture's world is current
  // again when its subscriptions are removed.
  World::Scope s(other);
  EXPECT_EQ(bl_SlotSwitcher::onChangeSlotHandler.count(), 0u);
  EXPECT_EQ(bl_SlotSwitcher::Instance(), nullptr);
}

}  // namespace
}  // namespace fw
