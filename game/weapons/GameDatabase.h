/*
 * The game's catalogue resource "GameDatabase"
 * (content/resources/GameDatabase.json): the ammo catalogue and the
 * episodes. Loaded on first use and cached per world; a missing or broken
 * file logs "Game Database couldn't be found." and gives null, and the next
 * call tries again.
 *
 *   if (GameDatabase* db = GameDatabase::Instance()) db->ammoDatabase.GetEntry(1).name ...
 */
#pragma once

#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/ResourceObject.h"
#include "game/weapons/AmmoDatabase.h"
#include "game/weapons/Episode.h"

namespace fw {

class GameDatabase : public ResourceObject {
 public:
  static constexpr const char* kResourceName = "GameDatabase";

  AmmoDatabase ammoDatabase;
  std::vector<Episode> episodes;

  static void describe(TypeBuilder<GameDatabase>& t) {
    t.field("ammoDatabase", &GameDatabase::ammoDatabase).field("episodes", &GameDatabase::episodes);
  }

  static GameDatabase* Instance();
};

}  // namespace fw
