// Peers with a player rig each (body, camera, hand slot) and item templates
// whose pick-up controllers point at the rig of the peer they are on: the
// test's WireToRig, before the controller, sets its references on the
// copy's first frame, as a player object would for the items around it.
#pragma once

#include "engine/physics/RigidBody.h"
#include "game/fireworks/HideFireworks.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {

class WireToRig : public Component {
 public:
  static void describe(TypeBuilder<WireToRig>&) {}
  void onFirstFrame() override {
    SceneObject* player = world().findByName("Player");
    SceneObject* cam = world().findByName("Cam");
    SceneObject* hand = world().findByName("Hand");
    if (auto* c = getComponent<PickUpController>()) set(*c, player, cam, hand);
    if (auto* c = getComponent<PickUpControllerGas>()) set(*c, player, cam, hand);
  }
  template <class C>
  static void set(C& c, SceneObject* player, SceneObject* cam, SceneObject* hand) {
    c.player = player;
    c.fpsCam = cam;
    c.gunContainer = hand;
  }
};

class ItemPeers : public FireworkPeers {
 protected:
  // Every "$" in `text` becomes `name`.
  static std::string named(std::string text, const std::string& name) {
    for (auto at = text.find('$'); at != std::string::npos; at = text.find('$', at + name.size()))
      text.replace(at, 1, name);
    return text;
  }
  static std::string item(const std::string& name) {
    return named(R"({"objects": [{"name": "$", "components": [
        {"type": "NetworkingView"}, {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
        {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.2, 0.2, 0.2]}},
        {"type": "Outline"}, {"type": "TwoBoneIK", "enabled": false},
        {"type": "ThrowGrenade", "enabled": false, "fireRate": 0.5, "grenade": "Thrown"},
        {"type": "WireToRig"},
        {"type": "PickUpController", "HandScript": {"object": "$"}, "outlinescript": {"object": "$"},
         "throwScript": {"object": "$"}, "rb": {"object": "$"}, "coll": {"object": "$"},
         "pickUpRange": 2, "dropForwardForce": 4, "dropUpwardForce": 2, "StopHidePetasan": {"object": "$"}},
        {"type": "HideFireworks", "detikhilang": 0.5, "lokasiefekpetasanhilang": {"object": "$"},
         "efekpetasanhilang": "Puff"}]}]})",
                 name);
  }
  static std::string lighter() {
    return R"({"objects": [{"name": "Lighter", "components": [
        {"type": "NetworkingView"}, {"type": "RigidBody", "useGravity": false}, {"type": "BoxCollider"},
        {"type": "Outline"}, {"type": "TwoBoneIK", "enabled": false},
        {"type": "ThrowGrenade", "enabled": false},
        {"type": "WireToRig"}, {"type": "PickUpControllerGas", "HandScript": {"object": "Lighter"},
         "gasapiobject": {"object": "Lighter/Flame"}, "outlinescript": {"object": "Lighter"},
         "throwScript": {"object": "Lighter"}, "rb": {"object": "Lighter"}, "coll": {"object": "Lighter"},
         "pickUpRange": 2, "dropForwardForce": 4, "dropUpwardForce": 2}],
        "children": [{"name": "Flame", "active": false}]}]})";
  }

  ItemPeers() {
    addTemplate("Thrown", R"({"objects": [{"name": "Thrown", "components": [
        {"type": "NetworkingView"}, {"type": "EffectMarker"}]}]})");
    addTemplate("Puff", R"({"objects": [{"name": "Puff"}]})");
    addTemplate("Item", item("Item"));
    addTemplate("Lighter", lighter());
  }

  // The peer's player rig, made once: Player at the origin, its camera
  // looking along +z, the hand slot in front of it.
  SceneObject& rig(Peer& p) {
    if (SceneObject* r = p.find("Player")) return *r;
    World::Scope s(*p.world);
    SceneObject& player = p.world->createObject("Player");
    SceneObject& cam = p.world->createObject("Cam", &player);
    cam.transform().setLocalPosition({0, 1.6f, 0});
    SceneObject& hand = p.world->createObject("Hand", &cam);
    hand.transform().setLocalPosition({0.3f, -0.3f, 0.5f});
    return player;
  }

  // Creates `name` on `owner` at `at`; every peer has its copy after this.
  std::uint32_t place(Peer& owner, const std::string& name, Vec3 at) {
    rigs();
    SceneObject* made = instantiate(owner, name, at);
    EXPECT_NE(made, nullptr);
    if (!made) return 0;
    const auto id = made->getComponent<NetworkingView>()->id();
    step(0.2);
    // The first-frame drop threw every copy out of its place: put them back.
    for (auto& p : peers_) {
      World::Scope s(*p->world);
      SceneObject& c = copy(*p, id);
      c.transform().setPosition(at);
      c.getComponent<RigidBody>()->setVelocity(Vec3(0));
      c.getComponent<RigidBody>()->setAngularVelocity(Vec3(0));
    }
    frames(1);
    return id;
  }
  void rigs() {
    for (auto& p : peers_) rig(*p);
  }
  static SceneObject& copy(Peer& p, std::uint32_t viewId) { return p.net().view(viewId)->object(); }
  template <class Controller>
  static Controller& controller(Peer& p, std::uint32_t viewId) {
    return *copy(p, viewId).getComponent<Controller>();
  }
  // A press and release of a button, a frame apart.
  void tap(Peer& p, const std::string& button) {
    p.press(button);
    frames(1);
    p.release(button);
    frames(1);
  }

  int placed_ = 0;
};

}  // namespace fw
