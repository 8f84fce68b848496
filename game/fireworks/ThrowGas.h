/*
 * The lighter's throw: like ThrowGrenade, and before each networked copy of
 * `grenade` it sends "FirePhotos", which moves the flame object `GasApi` to
 * the marker `Lokasi` on every peer.
 *
 *   {"type": "ThrowGas", "enabled": false, "fireRate": 0.5, "grenade": "...",
 *    "GasApi": {"object": "Lighter/Flame"}, "Lokasi": {"object": "Lighter/Nozzle"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;

class ThrowGas : public Component {
 public:
  float fireRate = 0.5f;
  float nextFire = 1;
  float throwSpeed = 0;  // not consulted
  Ref<NetworkingView> view;
  TemplateRef grenade;
  Ref<SceneObject> GasApi;
  Ref<SceneObject> Lokasi;

  static void describe(TypeBuilder<ThrowGas>& t);

  void onFirstFrame() override;
  void onFrame() override;

 private:
  void FirePhotos();
};

}  // namespace fw
