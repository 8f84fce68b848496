/*
 * The GL 3.3 backend (GLSL ES 3.00 shaders). It draws a frame into its own
 * framebuffer; a window backend then shows it in the window. All GL and SDL
 * types stay inside the .cpp files.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace fw {

// A hidden GL context and a target of `size` pixels; null with the reason
// when there is no display or GL 3.3 cannot start.
std::unique_ptr<RenderBackend> makeOffscreenBackend(glm::ivec2 size, std::string& error);

class GlDevice;
// Draws at the size of the device's window and copies each frame into it.
std::unique_ptr<RenderBackend> makeWindowBackend(std::shared_ptr<GlDevice> device);

}  // namespace fw
