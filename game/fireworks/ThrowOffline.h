/*
 * ThrowGrenade for play without a room: while its owner holds "Fire", makes
 * a plain local copy of `grenade` at this object's position and rotation, at
 * most once per `fireRate` seconds; no other peer sees it. It is a
 * ThrowGrenade, so an item's pick-up enables it as its throw component.
 *
 *   {"type": "ThrowOffline", "enabled": false, "fireRate": 0.5, "grenade": "petasandefaultVariant"}
 */
#pragma once

#include "game/fireworks/ThrowGrenade.h"

namespace fw {

class ThrowOffline : public ThrowGrenade {
 public:
  static void describe(TypeBuilder<ThrowOffline>& t);

  void onFrame() override;
};

}  // namespace fw
