/*
 * Playing a show from the command line:
 *   fireworks --show FILE --scene Kota --offline [--headless]
 * FILE is a show file, or the name of one in the data folder's shows/ or in
 * content/shows. It is read and checked at start-up (a bad one stops the
 * program with what is wrong); once this peer's player is in the game scene
 * and the items have settled, the show is placed in front of it and starts.
 *
 *   if (const std::string e = startShowFromLaunch(world); !e.empty()) return fail(e, 2);
 */
#pragma once

#include <filesystem>
#include <string>

namespace fw {

class World;

// Reads the show --show names and has it placed once the player is in;
// nothing without --show. The error, or empty.
std::string startShowFromLaunch(World& world);

// The player's own shows (the data folder's shows/) and the shipped ones.
std::filesystem::path ownShowsFolder(World& world);
std::filesystem::path shippedShowsFolder(World& world);

}  // namespace fw
