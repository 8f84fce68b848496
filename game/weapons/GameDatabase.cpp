/*
 * Fetches the resource on demand and hands out a raw pointer that the cached shared_ptr keeps
 * alive. Callers must be ready for null.
 */
#include "game/weapons/GameDatabase.h"

#include <memory>

#include "engine/core/Content.h"
#include "engine/core/ContentError.h"
#include "engine/core/World.h"

namespace fw {

namespace {
struct GameDatabaseCache {
  std::shared_ptr<GameDatabase> record;
};
}  // namespace

FW_REGISTER_TYPE(GameDatabase);

GameDatabase* GameDatabase::Instance() {
  World& world = World::current();
  auto& cache = world.state<GameDatabaseCache>();
  if (cache.record) return cache.record.get();
  try {
    cache.record = world.content().resource<GameDatabase>(kResourceName);
  } catch (const ContentError& e) {
    // The details of the failure are logged here as info and the fixed error line follows below.
    world.log().info(std::string("GameDatabase: ") + e.what());
  }
  if (!cache.record) world.log().error("Game Database couldn't be found.");
  return cache.record.get();
}

}  // namespace fw
