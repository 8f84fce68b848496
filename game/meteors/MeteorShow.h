/*
 * The steps both meteors share: the opening in the sky at its fixed place,
 * and the burst 9.2 s later (the object at the impact point switched on and
 * moved there, a local burst effect at the meteor, the loud burst sound next
 * to the listener, the meteor's own object removed).
 *
 *   openSky(world(), lubangawan);
 *   co_await waitSeconds(kMeteorFall);
 *   burstMeteor(*this, objek, Spawnpoint, meteormeledak, audiometeormeledak);
 *
 * Everything here is local: each peer makes its own copies.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace fw {

class Component;
class SceneObject;
class World;

inline constexpr double kMeteorFall = 9.2;       // from the start of the show to the burst
inline constexpr double kSkyOpeningLife = 10.0;  // then the engine removes the opening
inline constexpr float kMeteorVolume = 10.0f;
inline const Vec3 kSkyOpening{-304, 298, 51};

// A local copy of `opening` at the sky position, unrotated, removed 10 s later.
void openSky(World& world, const TemplateRef& opening);

// 0.9 x the main camera's position + 0.1 x the meteor's: close to the
// listener, so the burst is loud wherever the player stands. The meteor's own
// position when there is no main camera.
Vec3 meteorSoundPoint(Vec3 meteor);

// The burst of `meteor`'s object, in this order: `objek` on, a local copy of
// `effect` at the meteor (unrotated, not parented), `objek` moved to
// `spawnpoint` (position only), the sound, the meteor's object destroyed
// (at the end of the frame, so the caller's next step still runs).
void burstMeteor(Component& meteor, const Ref<SceneObject>& objek, const Ref<SceneObject>& spawnpoint,
                 const TemplateRef& effect, const Asset<AudioClip>& sound);

}  // namespace fw
