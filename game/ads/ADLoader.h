/*
 * Starts the ads on its first frame when the player has already answered
 * the consent question; until then the consent flow (gdprconsent,
 * GDPRPopup) starts them once the player answers.
 *
 *   {"type": "ADLoader"}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class ADLoader : public Component {
 public:
  static void describe(TypeBuilder<ADLoader>&) {}
  void onFirstFrame() override;
};

}  // namespace fw
