/*
 * The GL backend: desktop GL 3.3 core or OpenGL ES 3.0, one set of GLSL ES
 * 3.00 shaders. It draws a frame into its own
 * framebuffer; a window backend then shows it in the window. All GL and SDL
 * types stay inside the .cpp files.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/render/GlFlavour.h"
#include "engine/render/RenderBackend.h"

namespace fw {

// A hidden GL context and a target of `size` pixels; null with the reason
// when there is no display or no GL context can start. The first device of
// the process decides the kind of context; later ones share it.
std::unique_ptr<RenderBackend> makeOffscreenBackend(glm::ivec2 size, GlFlavour flavour, std::string& error);

class GlDevice;
// Draws at the size of the device's window and copies each frame into it.
std::unique_ptr<RenderBackend> makeWindowBackend(std::shared_ptr<GlDevice> device);

}  // namespace fw
