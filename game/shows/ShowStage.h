/*
 * A show on the ground: the room's host (master client) places its
 * fireworks and fuse wires as room objects, so everyone in the room has them
 * and they stay when the host leaves, and lights each at its time through
 * this stage, a networked room object itself: "NyalakanPertunjukan" (a
 * firework's view id) reaches every peer, and each lights its copy as a fuse
 * wire would (the host's call lights a firework of the room for everyone,
 * a local one is lit on every peer). The wires then light the rest.
 *
 *   std::string error;
 *   if (!loadShowHere(world, show, error)) status->setText(error);
 *   ShowLayout mine = showOnTheGround(world, "Malam Minggu");
 *
 * The stage removes itself once every firework of its show has gone.
 * Needs a NetworkingView on its object (the template "Pertunjukan").
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "game/shows/ShowFile.h"

namespace fw {

class NetworkingView;
class World;

// Whether `kind` is a template of a firework that can be placed: a
// networked object with a fuse.
bool isFireworkKind(World& world, const std::string& kind);

// Where a show of `radius` metres fits in front of the local player: the
// middle of a spot of flat, clear ground, tried straight ahead first, then
// further round and further away. Nothing when none is clear.
std::optional<Vec3> emptySpotFor(World& world, float radius);

// The host places `show` at an empty spot in front of the local player and
// starts it; false with `error` set when this peer is not the host, no
// player is here or no spot is clear.
bool loadShowHere(World& world, const ShowLayout& show, std::string& error);

// The layout on the ground around the local player: the fireworks nobody
// holds and nobody has lit, the unlit wires between them, and light times
// for the fireworks no wire reaches (in the order they were laid, kCueGap
// apart); relative to their middle on the ground.
ShowLayout showOnTheGround(World& world, const std::string& name);
inline constexpr double kCueGap = 1.5;
inline constexpr float kGatherRadius = 40;

class ShowStage : public Component {
 public:
  Ref<NetworkingView> view;

  static void describe(TypeBuilder<ShowStage>& t);

  void onFirstFrame() override;

  // The host: places `show` with its middle at `origin`, turned `yaw`
  // degrees, and starts its clock.
  void begin(const ShowLayout& show, Vec3 origin, float yaw);

  // Host -> all: light the firework with this view id.
  void NyalakanPertunjukan(int viewId);

 private:
  Routine run(std::vector<std::pair<double, int>> cues);

  std::vector<Ref<SceneObject>> placed_;
};

}  // namespace fw
