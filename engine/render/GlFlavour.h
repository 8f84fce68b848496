/*
 * Which kind of GL context the renderer asks for: desktop GL 3.3 core, or
 * OpenGL ES 3.0 as on phones. Auto tries desktop GL first and falls back to
 * ES where desktop GL is missing. Launch option "gl" (desktop|es).
 */
#pragma once

#include <map>
#include <string>

namespace fw {

enum class GlFlavour { Auto, Desktop, Es };

// "desktop", "es", anything else Auto.
GlFlavour glFlavourFromLaunch(const std::map<std::string, std::string>& launch);

}  // namespace fw
