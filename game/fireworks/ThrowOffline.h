/*
 * ThrowGrenade for play without a room: while its owner holds "Fire", makes
 * a plain local copy of `grenade` at this object's position and rotation, at
 * most once per `fireRate` seconds; no other peer sees it.
 *
 *   {"type": "ThrowOffline", "enabled": false, "fireRate": 0.5, "grenade": "petasandefaultVariant"}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;

class ThrowOffline : public Component {
 public:
  float fireRate = 0.5f;
  float nextFire = 1;
  float throwSpeed = 0;  // not consulted
  Ref<NetworkingView> view;
  TemplateRef grenade;

  static void describe(TypeBuilder<ThrowOffline>& t);

  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace fw
