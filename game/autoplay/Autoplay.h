/*
 * Automated play from the command line: --script FILE plays a scenario
 * (docs/scenarios.md), --bot plays on its own until the run ends. The
 * program calls this once, after making the world and before loading the
 * first scene:
 *
 *   if (std::string e = fw::startAutoplay(*world); !e.empty()) return fail(e, 2);
 *
 * A scenario is read and checked as a whole here; a bad one is refused with
 * the step and the reason, and nothing runs.
 */
#pragma once

#include <string>

namespace fw {

class World;

// Empty when all is well (or neither option is given); else why not.
std::string startAutoplay(World& world);

}  // namespace fw
