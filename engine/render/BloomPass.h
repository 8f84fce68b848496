/*
 * The glow around the bright parts of a frame, for the GL backend. The scene
 * is drawn into a target of its own (half floats where the context can draw
 * into them, so stacked sparks go past 1); its bright parts are cut out at
 * half size, taken down a chain of ever smaller images, blurred on each and
 * summed back up; the sum is added to the scene and tone mapped into the
 * output target. The display range stays as authored; light above it turns
 * toward white instead of clipping channel by channel.
 *
 *   BloomPass bloom(device);
 *   bindFramebuffer(bloom.sceneTarget(size, depth));   // draw the scene here
 *   bloom.apply(outputFramebuffer, stats);             // glow, tone map
 *
 * Internal to the renderer; GL names are plain unsigned here.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class GlDevice;
struct RenderStats;

class BloomPass {
 public:
  explicit BloomPass(std::shared_ptr<GlDevice> device);
  ~BloomPass();
  BloomPass(const BloomPass&) = delete;
  BloomPass& operator=(const BloomPass&) = delete;

  // False (with the reason) when its shaders do not build here.
  bool ready(std::string& error) const;

  // The framebuffer to draw the scene into, `size` pixels, with `depth` (a
  // renderbuffer) as its depth; made again when the size changes.
  unsigned sceneTarget(glm::ivec2 size, unsigned depth);
  // Adds the glow to the scene and writes it, tone mapped, into `output`
  // (a framebuffer of the scene's size).
  void apply(unsigned output, RenderStats& stats);

  // Whether the scene target holds light above 1.
  bool highRange() const { return highRange_; }
  // What additive light (sparks, flames) is scaled by in the scene target,
  // so its cores go past the display range and glow.
  float additiveGain() const { return highRange_ ? 1.8f : 1.0f; }

 private:
  struct Level {
    glm::ivec2 size{0};
    unsigned texture = 0, framebuffer = 0;        // the level's image
    unsigned blurTexture = 0, blurFramebuffer = 0;  // half of the blur
  };
  void release();
  unsigned makeTexture(glm::ivec2 size, bool highRange);
  unsigned attach(unsigned texture);
  void drawQuad(unsigned framebuffer, glm::ivec2 size, RenderStats& stats);

  std::shared_ptr<GlDevice> dev_;
  std::string error_;
  struct Programs;
  std::unique_ptr<Programs> programs_;
  glm::ivec2 size_{0};
  unsigned depth_ = 0;
  unsigned sceneTexture_ = 0, sceneFramebuffer_ = 0;
  unsigned emptyVao_ = 0;
  bool highRange_ = false;
  std::vector<Level> levels_;
};

}  // namespace fw
