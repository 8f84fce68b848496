/*
 * The boundary between the renderer and what draws pixels. RenderSystem
 * gathers a FrameData and gives it to its backend: the GL one (a window or
 * an offscreen target) or the null one, which draws nothing.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/FrameData.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/RenderSystem.h"

namespace fw {

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool drawsPixels() const = 0;
  // What draws: "OpenGL ES 3.2 Mesa ...", "OpenGL 4.5 ...", or "none".
  virtual std::string api() const { return "none"; }
  // The glow around bright parts of the frame and its tone map.
  virtual void setBloom(bool) {}
  // Whether the glow is drawn (on, and it works here).
  virtual bool bloom() const { return false; }
  // The target's size in pixels.
  virtual glm::ivec2 size() const = 0;
  // Draws the frame; adds what it drew to `stats`.
  virtual void render(const FrameData& frame, RenderStats& stats) = 0;
  // Draws the 2D list over the frame.
  virtual void overlay(const ScreenDrawList& list, RenderStats& stats) = 0;
  // The frame is complete (a window backend copies it to the window).
  virtual void finish() = 0;
  // Makes ready now what a later frame will draw (a backend without its own
  // copies does nothing).
  virtual void preload(const std::shared_ptr<const Mesh>&) {}
  virtual void preload(const std::shared_ptr<const Texture>&) {}
  // The last frame drawn, RGBA, bottom row first; false when there is none.
  virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
};

// Draws nothing; reports the size it is given. Given a frame, it counts the
// mesh batches the GL path would draw (draw calls, copies, triangles).
class NullRenderBackend final : public RenderBackend {
 public:
  explicit NullRenderBackend(glm::ivec2 size) : size_(size) {}
  bool drawsPixels() const override { return false; }
  glm::ivec2 size() const override { return size_; }
  void setSize(glm::ivec2 s) { size_ = s; }
  void render(const FrameData& frame, RenderStats& stats) override;
  void overlay(const ScreenDrawList&, RenderStats&) override {}
  void finish() override {}
  bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

 private:
  glm::ivec2 size_;
  MeshBatcher batcher_;
};

}  // namespace fw
