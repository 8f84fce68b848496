/*
 * Automated play from the command line: --script FILE plays a scenario
 * (docs/scenarios.md), --bot plays on its own until the run ends. The
 * program calls this once, after making the world and before loading the
 * first scene:
 *
 *   if (std::string e = fw::startAutoplay(*world); !e.empty()) return fail(e, 2);
 *   ... the run ...
 *   const std::string failure = fw::autoplayFailure(*world);  // before the world goes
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

// At the end of a run: empty when the scenario (if any) ran every step and
// each could be carried out; else what went wrong, for the exit status.
std::string autoplayFailure(World& world);

}  // namespace fw
