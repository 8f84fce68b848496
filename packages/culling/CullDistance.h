/*
 * The distance beyond which the renderers and point lights of this object
 * and of everything beneath it are not drawn: a class of objects in the
 * scene (small props, lamps, windows...) gets its own distance by carrying
 * one, usually on its template or on the group that holds them.
 *
 *   {"type": "CullDistance", "maxDistance": 40}     // bins, cones, boxes
 *
 * The nearest one above a renderer wins; without one, VisibilityCulling's
 * `maxDistance` holds. 0 sets no limit but the camera's far plane. Read when
 * a renderer is switched on.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class CullDistance : public Component {
 public:
  float maxDistance = 0;  // metres from the camera to the nearest point of the object

  static void describe(TypeBuilder<CullDistance>& t) { t.field("maxDistance", &CullDistance::maxDistance); }
};

}  // namespace fw
