/*
 * The --join launch option: play online in one named room from the command
 * line, the way the lobby gets there by hand.
 *
 *   fireworks --headless --join ROOM [--server HOST:PORT] [--nick NAME] [--scene NAME]
 *
 * The program starts it instead of loading its first scene, and asks at the
 * end whether it went wrong:
 *
 *   if (fw::onlineRequested(world)) {
 *     if (auto e = fw::startOnlinePlay(world, scene); !e.empty()) return fail(e);
 *   }
 *   ... run ...
 *   if (auto e = fw::onlineFailure(world); !e.empty()) return fail(e);
 *
 * The scene loads through the networking service once the room is joined. A
 * failure (no connection, the room refused, the connection lost) asks the
 * world to quit; onlineFailure() then says why.
 */
#pragma once

#include <string>

namespace fw {

class World;

bool onlineRequested(const World& world);
// The room's scene when none is given: the city once it exists, else the village.
std::string onlineDefaultScene(World& world);
// Checks the options and the scene, then starts connecting; returns what is
// wrong with them, or an empty text.
std::string startOnlinePlay(World& world, const std::string& scene);
// Why online play failed or never got into the room; empty when it went
// well or was not asked for.
std::string onlineFailure(World& world);

}  // namespace fw
