/*
 * The camera shaker: a shake request jitters every enabled
 * CameraShakeReceiver of the current world for `duration` seconds of game
 * time, by a random offset of at most `strength` metres that fades to
 * nothing as the time runs out. A new request replaces the running one.
 *
 *   CameraShaker::Shake(0.2f, 0.05f);   // a shot's kick
 *
 * The request is kept in the current world, so peers in one process never
 * shake each other's cameras.
 */
#pragma once

namespace fw {

class World;

struct CameraShakeRequest {
  double start = 0;
  float duration = 0;
  float strength = 0;
  unsigned serial = 0;  // counts requests, so receivers see a replacement
};

class CameraShaker {
 public:
  static void Shake(float duration, float strength);
  // The latest request of the current world (serial 0: none yet).
  static const CameraShakeRequest& current();
  // The jitter radius now: strength × the share of the time still to run.
  static float strengthAt(const CameraShakeRequest& r, double now);
};

}  // namespace fw
