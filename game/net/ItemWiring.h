/*
 * Hands the items that arrive from the room to this peer's player rig before
 * their first frame. A peer receives the host's items whenever they come
 * (when it joins, or later), during the service phase; their first frame
 * follows in the same frame and needs the local rig (see PlayerRig), which
 * otherwise looks for new items only every half second.
 *
 *   world.system<ItemWiring>();   // made once the local player exists
 *
 * It runs right after the networking service's dispatch and looks only at
 * the objects made since its last look: new items or a new rig wire every
 * item again, and so does a rig that went. Every new pick-up item also gets a
 * ReturnFromFall there (inactive ones too, for when they come on), so it
 * comes back if it falls out of the world.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class PlayerRig;

class ItemWiring : public WorldSystem {
 public:
  explicit ItemWiring(World&) {}

  // After the networking service (order 0) has delivered the frame's arrivals.
  int order() const override { return 1000; }
  void dispatch(World& world) override;

 private:
  uint64_t seen_ = 0;  // the newest object id looked at
  std::vector<Ref<PlayerRig>> rigs_;
};

}  // namespace fw
