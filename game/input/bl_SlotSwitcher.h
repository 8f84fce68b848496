/*
 * The on-screen selector of the player's item slots: it shows the current
 * slot's name and icon and steps to the next or previous slot only when a
 * subscriber of its change event (the weapon manager) says it carried the
 * change out.
 *
 *   auto id = bl_SlotSwitcher::onChangeSlotHandler.add(
 *       [this](bl_SlotSwitcher&, bl_SlotSwitcher::SlotChangeEventArgs& e) {
 *         weaponIndex += e.ChangeForward() ? 1 : -1;
 *         e.ChangeDone = true;
 *       });
 *   bl_SlotSwitcher::Instance()->FireChangeSlotEvent(true);
 *   bl_SlotSwitcher::onChangeSlotHandler.remove(id);
 *
 * The change event is static in use and kept in the current world; its
 * subscribers stay across scene loads until they unsubscribe.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace fw {

class bl_SlotSwitcher : public Component {
 public:
  struct SlotData {
    std::string ItemName;
    Asset<Sprite> Icon;
  };

  class SlotChangeEventArgs {
   public:
    explicit SlotChangeEventArgs(bool forward) : forward_(forward) {}
    bool ChangeForward() const { return forward_; }
    bool ChangeDone = false;

   private:
    bool forward_;
  };

  using OnChangeSlotHandler = std::function<void(bl_SlotSwitcher& sender, SlotChangeEventArgs& args)>;

  // The static change event; handlers run in subscription order.
  class ChangeSlotEvent {
   public:
    uint64_t add(OnChangeSlotHandler handler);
    void remove(uint64_t id);
    size_t count() const;
  };
  static ChangeSlotEvent onChangeSlotHandler;

  int numberOfSlots = 4;
  Ref<Image> PreviewImage;
  Ref<Text> WeaponNameText;
  Ref<Text> AmmoText;
  std::vector<SlotData> slotsData;

  static void describe(TypeBuilder<bl_SlotSwitcher>& t);

  // The scene's switcher, searched again once the cached one is gone.
  static bl_SlotSwitcher* Instance();

  int currentSlot() const { return currentSlot_; }
  void SetSlotsData(std::vector<SlotData> icons);
  void SetDataForSlot(int slotID, SlotData data);
  void FireChangeSlotEvent(bool isForward);
  // Moves the current slot without raising the event.
  void ChangeSlot(int newSelectedSlot);
  void AddNewSlot(SlotData newData);
  void SetupCurrentSlot();

  // Bound to on-screen controls.
  void Next() { FireChangeSlotEvent(true); }
  void Previous() { FireChangeSlotEvent(false); }

 private:
  void DoChange(bool isForward);

  int currentSlot_ = 0;
};

template <>
struct FieldCodec<bl_SlotSwitcher::SlotData> {
  static constexpr bool kHasReferences = false;
  // {"ItemName": "Rifle", "Icon": "ui/rifle.png"}
  static std::string read(const ContentValue& v, bl_SlotSwitcher::SlotData& out, FieldReader& reader);
};

}  // namespace fw
