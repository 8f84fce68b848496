/*
 * Clears a container: `destroylistroom` (bound to the lobby's clear control)
 * destroys every child object of this component's own object, at the end of
 * the frame. The room list notices the missing rows itself.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class removechild : public Component {
 public:
  static void describe(TypeBuilder<removechild>& t) { t.handler("destroylistroom", &removechild::destroylistroom); }

  void destroylistroom();
};

}  // namespace fw
