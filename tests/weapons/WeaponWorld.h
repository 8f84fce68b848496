// One headless world with the scene's weapon systems (pools, world sounds,
// impacts with a metal setting), a shooter whose camera looks along +z from
// (0, 1.6, 0), and helpers to make weapons, walls and buttons from text.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "game/input/bl_MobileButton.h"
#include "game/player/Controller.h"
#include "game/weapons/PoolSystem.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace fw {

// Gives each test a fresh world that moves only when stepped, and records what the weapons and
// sounds do in it. The constructor makes the world current, starts the log capture and the trace
// listener, and registers the shared templates; SetUp() then creates the systems that name those
// templates. The helpers write JSON text, register it as a template and, apart from
// weaponTemplate(), instantiate it through make(). Trace lines collect in two lists for the whole
// test, and fires() and soundClips() read their answers from there.
class WeaponWorld : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  WeaponWorld() : world(std::make_unique<World>(WorldOptions{.headless = true, .name = "weapons"})), scope(*world) {
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    // Sorts trace lines by their "ev" field; a line without one reads as empty and is dropped, as
    // are other events.
    world->trace().addListener([this](const EventTrace::Fields& line) {
      const std::string ev = line.value("ev", "");
      if (ev == "sound") sounds.push_back(line);
      if (ev == "weapon") weaponLines.push_back(line);
    });
    world->content().templateFromText("TestTracer", R"({"objects": [{"name": "TestTracer",
        "components": [{"type": "LineRenderer"}]}]})");
    // The spark emitters neither loop nor start on creation, so one plays for 0.1 s when an impact
    // asks for it.
    world->content().templateFromText("TestSpark", R"({"objects": [{"name": "TestSpark",
        "components": [{"type": "ParticleEmitter", "playOnCreation": false, "looping": false, "duration": 0.1}]}]})");
    world->content().templateFromText("TestMetalSpark", R"({"objects": [{"name": "TestMetalSpark",
        "components": [{"type": "ParticleEmitter", "playOnCreation": false, "looping": false, "duration": 0.1}]}]})");
    world->content().templateFromText("TestSfx", R"({"objects": [{"name": "TestSfx",
        "components": [{"type": "AudioSource", "spatialBlend": 1}]}]})");
    // Without gravity a shell keeps the direction it was fired in, which lets tests compare its
    // heading with the camera's.
    world->content().templateFromText("TestShell", R"({"objects": [{"name": "TestShell", "components": [
        {"type": "SphereCollider", "radius": 0.05}, {"type": "RigidBody", "mass": 0.5, "useGravity": false},
        {"type": "Projectile", "TimeToDestroyed": 4}]}]})");
  }

  // The weapon systems and, unless `withShooter` is false, the shooter.
  void SetUp() override {
    // Surfaces with the "RangeMetal" material get the metal spark and sound; the default dirt
    // setting is there for the rest.
    systems = &make("TestSystems", R"({"objects": [{"name": "Systems", "components": [
        {"type": "PoolSystem"},
        {"type": "WorldAudioPool", "WorldSFXSourceTemplate": "TestSfx"},
        {"type": "ImpactManager",
         "DefaultSettings": {"ParticleTemplate": "TestSpark", "ImpactSound": "sounds/impact_dirt.wav"},
         "ImpactSettings": [{"ParticleTemplate": "TestMetalSpark", "ImpactSound": "sounds/impact_metal.wav",
                             "TargetMaterial": "RangeMetal"}]}]}]})");
    frames(1);
  }

  // The world owns the object, so the returned reference is good only until that object is
  // destroyed.
  SceneObject& make(const std::string& name, const std::string& json) {
    world->content().templateFromText(name, json);
    return world->instantiate(name);
  }
  void frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  // Rounds to the nearest frame, because 0.15 s divided by a frame may come out just under 9 and a
  // plain cast would drop one. Anything under half a frame steps nothing.
  void seconds(double s) { frames(int(s / kFrame + 0.5)); }

  // A weapon template named `name`, its Weapon's fields given as JSON members.
  void weaponTemplate(const std::string& name, const std::string& fields) {
    // `fields` follows a comma and closes the component, so it needs at least one member and no
    // trailing comma. Nothing is instantiated here; the template has to be registered before
    // shooter() names it.
    world->content().templateFromText(name, R"({"objects": [{"name": ")" + name + R"(", "components": [
        {"type": "Weapon", "EndPoint": {"object": ")" +
                                                name + R"(/Muzzle"}, "FireAnimationClip": "fire",
         "ReloadAnimationClip": "reload", "FireAudioClip": "sounds/gun_shot_pistol.ogg", )" +
                                                fields + R"(},
        {"type": "AudioSource"}, {"type": "Animator", "controller": "animations/Weapon.json"}],
        "children": [{"name": "Model"}, {"name": "Muzzle", "position": [0, 0, 0.3]}]}]})");
  }

  // The shooter holding the given weapon templates, with the given starting stock.
  WeaponManager& shooter(const std::vector<std::string>& weapons, const std::string& ammo = "[]") {
    // Turns {"Pistol", "Rifle"} into "Pistol", "Rifle" with quotes for the JSON array; an empty
    // list leaves [] and a shooter without weapons. Names go in unescaped.
    std::string list;
    for (const auto& w : weapons) list += (list.empty() ? "\"" : ", \"") + w + "\"";
    // The camera sits under the head at a height of 1.6, which is why walls and tracer checks use
    // that height too. Weapons hang from the mount below the camera.
    SceneObject& s = make("TestShooter", R"({"objects": [{"name": "Shooter", "layer": "Player", "components": [
        {"type": "Controller", "MainCamera": {"object": "Shooter/Head/Cam"}, "WeaponCamera": {"object": "Shooter/Head/Cam"},
         "CameraPosition": {"object": "Shooter/Head"}},
        {"type": "WeaponManager", "startingWeapons": [)" +
                                             list + R"(], "startingAmmo": )" + ammo + R"(,
         "WeaponPosition": {"object": "Shooter/Head/Cam/Mount"}, "controller": {"object": "Shooter"}}],
        "children": [{"name": "Head", "position": [0, 1.6, 0], "children": [{"name": "Cam",
          "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "CameraShakeReceiver"}],
          "children": [{"name": "Mount", "position": [0.2, -0.2, 0.4], "layer": "Player"}]}]}]}]})");
    // The manager makes its weapons on its first frame, so callers can use CurrentWeapon() as soon
    // as this returns.
    frames(1);
    return *s.getComponent<WeaponManager>();
  }

  // A wall facing the shooter, `distance` metres in front of its camera.
  SceneObject& wall(float distance, const std::string& extra = "", const std::string& material = "") {
    // Without a material the wall is only a collider: it stops shots but has no renderer.
    const std::string renderer = material.empty()
                                     ? std::string()
                                     : R"(, {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 1, 1]},
                                              "material": ")" +
                                           material + "\"}";
    // The box is 0.2 thick, so its centre goes 0.1 further back: for a distance of 4 it is at 4.1
    // and the near face at 4.0. `extra` is placed before another member and must end with a comma
    // when given. The counter gives every wall its own template name.
    return make("TestWall" + std::to_string(wallCount++), R"({"objects": [{"name": "Wall", )" + extra +
                                                              R"( "position": [0, 1.6, )" +
                                                              std::to_string(distance + 0.1f) + R"(], "components": [
        {"type": "BoxCollider", "size": [20, 20, 0.2]})" + renderer +
                                                              "]}]}");
  }

  // The name serves as both the object's name and the ButtonName that identifies the control.
  bl_MobileButton& button(const std::string& name) {
    SceneObject& b = make("TestButton" + name, R"({"objects": [{"name": ")" + name + R"(", "components": [
        {"type": "bl_MobileButton", "ButtonName": ")" +
                                                   name + R"("}]}]})");
    return *b.getComponent<bl_MobileButton>();
  }

  // An empty name counts shots of every weapon. The count runs from the start of the test, so
  // compare it before and after an action.
  int fires(const std::string& weapon = "") const {
    int n = 0;
    for (const auto& l : weaponLines)
      if (l.value("action", "") == "fire" && (weapon.empty() || l.value("weapon", "") == weapon)) ++n;
    return n;
  }
  // Clips come in the order they were traced; clear `sounds` first to see just those of the next
  // action.
  std::vector<std::string> soundClips() const {
    std::vector<std::string> out;
    for (const auto& l : sounds) out.push_back(l.value("clip", ""));
    return out;
  }

  // Declared first so that it is built before the scope and the log capture that use it, and
  // destroyed after them.
  std::unique_ptr<World> world;
  World::Scope scope;
  std::unique_ptr<LogCapture> logs;
  // Not owned: the world holds the object.
  SceneObject* systems = nullptr;
  std::vector<EventTrace::Fields> sounds;
  std::vector<EventTrace::Fields> weaponLines;
  int wallCount = 0;
};

}  // namespace fw
