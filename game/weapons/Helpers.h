/*
 * Small scene operations the weapons kit shares.
 *
 *   Helpers::RecursiveLayerChange(target.transform(), world.layers().layer("Target"));
 */
#pragma once

namespace fw {

class Transform;

struct Helpers {
  // Puts the object and everything under it on `layer`: depth first, each
  // object before its children, children in their order.
  static void RecursiveLayerChange(Transform& parent, int layer);
};

}  // namespace fw
