/*
 * The game's web addresses, set in configuration: the resource file
 * content/resources/GameLinks.json.
 *
 *   { "type": "GameLinks", "channelUrl": "https://..." }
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

  static void describe(TypeBuilder<GameLinks>& t) { t.field("channelUrl", &GameLinks::channelUrl); }
};

}  // namespace fw
