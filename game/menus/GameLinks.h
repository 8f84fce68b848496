/*
 * The game's web addresses, set in configuration: the resource file
 * content/resources/GameLinks.json.
 *
 *   { "type": "GameLinks", "channelUrl": "https://...", "termsUrl": "...", "privacyUrl": "..." }
 *   auto links = world.content().resource<GameLinks>("GameLinks");
 */
#pragma once

#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/ResourceObject.h"

namespace fw {

class GameLinks : public ResourceObject {
 public:
  // The game's video channel, opened from the main menu.
  std::string channelUrl;
  // The terms of service and the privacy policy, linked from the terms dialog.
  std::string termsUrl;
  std::string privacyUrl;

  static void describe(TypeBuilder<GameLinks>& t) {
    t.field("channelUrl", &GameLinks::channelUrl)
        .field("termsUrl", &GameLinks::termsUrl)
        .field("privacyUrl", &GameLinks::privacyUrl);
  }
};

}  // namespace fw
