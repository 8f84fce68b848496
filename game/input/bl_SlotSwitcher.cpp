/*
 * Keeps the current slot index and shows that slot's record, moving the index on a player's
 * request only after a handler has agreed. Next and Previous lead to FireChangeSlotEvent, which
 * runs the handlers and calls DoChange if they left ChangeDone true. The methods that change the
 * index or the records end in SetupCurrentSlot, which redraws the name and icon. Handlers and the
 * cached instance live in per-world state, so the static event object holds no data of its own.
 */
#include "game/input/bl_SlotSwitcher.h"

#include "engine/core/World.h"

namespace fw {

namespace {

struct SlotSwitcherState {
  std::vector<std::pair<uint64_t, bl_SlotSwitcher::OnChangeSlotHandler>> handlers;
  // Counts up from 1 and is not wound back on removal, so 0 is never a valid id and a stale id
  // cannot remove someone else's handler.
  uint64_t nextId = 1;
  Ref<bl_SlotSwitcher> instance;
};

SlotSwitcherState& switcherState() { return World::current().state<SlotSwitcherState>(); }

}  // namespace

bl_SlotSwitcher::ChangeSlotEvent bl_SlotSwitcher::onChangeSlotHandler;

uint64_t bl_SlotSwitcher::ChangeSlotEvent::add(OnChangeSlotHandler handler) {
  auto& s = switcherState();
  const uint64_t id = s.nextId++;
  s.handlers.emplace_back(id, std::move(handler));
  return id;
}

void bl_SlotSwitcher::ChangeSlotEvent::remove(uint64_t id) {
  std::erase_if(switcherState().handlers, [id](const auto& h) { return h.first == id; });
}

size_t bl_SlotSwitcher::ChangeSlotEvent::count() const { return switcherState().handlers.size(); }

std::string FieldCodec<bl_SlotSwitcher::SlotData>::read(const ContentValue& v, bl_SlotSwitcher::SlotData& out,
                                                        FieldReader& reader) {
  if (!v.isObject()) return "expected {\"ItemName\": ..., \"Icon\": ...}, got " + jsonKindName(v);
  // Filled apart from out, so a failed read leaves the caller's value untouched. Absent keys keep
  // their defaults, and the first bad key ends the read.
  bl_SlotSwitcher::SlotData data;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "ItemName") {
      err = FieldCodec<std::string>::read(value, data.ItemName, reader);
    } else if (key == "Icon") {
      err = FieldCodec<Asset<Sprite>>::read(value, data.Icon, reader);
    } else {
      err = "unknown key \"" + key + "\" (ItemName, Icon)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = std::move(data);
  return {};
}

void bl_SlotSwitcher::describe(TypeBuilder<bl_SlotSwitcher>& t) {
  t.field("numberOfSlots", &bl_SlotSwitcher::numberOfSlots)
      .field("PreviewImage", &bl_SlotSwitcher::PreviewImage)
      .field("WeaponNameText", &bl_SlotSwitcher::WeaponNameText)
      .field("AmmoText", &bl_SlotSwitcher::AmmoText)
      .field("slotsData", &bl_SlotSwitcher::slotsData)
      .handler("Next", &bl_SlotSwitcher::Next)
      .handler("Previous", &bl_SlotSwitcher::Previous);
}
FW_REGISTER_TYPE(bl_SlotSwitcher);

bl_SlotSwitcher* bl_SlotSwitcher::Instance() {
  auto& s = switcherState();
  if (!s.instance) s.instance = World::current().findFirst<bl_SlotSwitcher>();
  return s.instance.get();
}

void bl_SlotSwitcher::SetSlotsData(std::vector<SlotData> icons) {
  slotsData = std::move(icons);
  SetupCurrentSlot();
}

void bl_SlotSwitcher::SetDataForSlot(int slotID, SlotData data) {
  // The range comes from the records, not from numberOfSlots: with two records, slot 2 is refused
  // even when numberOfSlots is 4.
  if (slotID < 0 || slotID >= int(slotsData.size())) {
    world().log().warning("You are trying to set data for a non-setup slot.");
    return;
  }
  slotsData[size_t(slotID)] = std::move(data);
  SetupCurrentSlot();
}

void bl_SlotSwitcher::FireChangeSlotEvent(bool isForward) {
  // Copied: a handler may unsubscribe while we go.
  const auto handlers = switcherState().handlers;
  if (handlers.empty()) return;
  // One object passes through all handlers, so a later one sees, and can overwrite, the ChangeDone
  // an earlier one set.
  SlotChangeEventArgs args(isForward);
  // The list is fixed for this round: a handler removed meanwhile still gets this call, and one
  // added meanwhile waits for the next change.
  for (const auto& [id, handler] : handlers) {
    if (handler) handler(*this, args);
  }
  if (args.ChangeDone) DoChange(isForward);
}

// Wraps at both ends: with four slots, forward from 3 gives (3 + 1) % 4 = 0, and back from 0 gives
// 3. The early return keeps the modulo from dividing by zero.
void bl_SlotSwitcher::DoChange(bool isForward) {
  if (numberOfSlots <= 0) return;
  if (isForward) {
    currentSlot_ = (currentSlot_ + 1) % numberOfSlots;
  } else {
    currentSlot_ = currentSlot_ <= 0 ? numberOfSlots - 1 : currentSlot_ - 1;
  }
  SetupCurrentSlot();
}

// The index is stored as given, without wrapping; if it has no record, the display stays as it
// was.
void bl_SlotSwitcher::ChangeSlot(int newSelectedSlot) {
  currentSlot_ = newSelectedSlot;
  SetupCurrentSlot();
}

void bl_SlotSwitcher::AddNewSlot(SlotData newData) {
  slotsData.push_back(std::move(newData));
  SetupCurrentSlot();
}

void bl_SlotSwitcher::SetupCurrentSlot() {
  // With neither widget there is nothing to draw, so a missing record is not reported either.
  if (!WeaponNameText && !PreviewImage) return;
  // The slot count and the records are set separately, so stepping can reach an index without a
  // record: four slots with two records end here at 2 and 3.
  if (currentSlot_ < 0 || currentSlot_ >= int(slotsData.size())) {
    world().log().error("bl_SlotSwitcher on " + object().name() + ": no slot record for slot " +
                        std::to_string(currentSlot_) + " (" + std::to_string(slotsData.size()) + " records)");
    return;
  }
  const SlotData& slot = slotsData[size_t(currentSlot_)];
  if (WeaponNameText) WeaponNameText->setText(slot.ItemName);
  if (PreviewImage) PreviewImage->setSprite(slot.Icon);
}

}  // namespace fw
