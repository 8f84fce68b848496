/*
 * The --offline launch option: play a game scene alone, with the networking
 * service answering locally. The program calls startOfflineRoom before it
 * loads the first scene when the option is set:
 *
 *   if (fw::offlineRequested(world)) fw::startOfflineRoom(world);
 *   world.loadScene(scene);
 */
#pragma once

namespace fw {

class World;

bool offlineRequested(const World& world);
// Offline mode on, then the local room created (as the menu's offline play does).
void startOfflineRoom(World& world);

}  // namespace fw
