/*
 * The world's renderer. In the draw phase it gathers the cameras, mesh,
 * line and text renderers, lights, the environment, the particles submitted
 * this frame and the UI's 2D list, and draws them with its backend:
 *
 *   window    a GameWindow is attached (see GameWindow.h)
 *   offscreen a headless world asked for pixels (--screenshot FILE, or
 *             launch option render=offscreen, or a screenshot request) and
 *             a display is there (xvfb-run works)
 *   null      everything else: headless runs cost nothing
 *
 *   auto& render = world.system<RenderSystem>();
 *   render.submitParticles(batch);                 // see ParticleBatch.h
 *   render.screen().rect(r, c);                    // see ScreenDrawList.h
 *   render.requestScreenshot("shot.png");          // after this frame's drawing
 *
 * Launch options read: "screenshot" (file written when the world ends),
 * "render" ("offscreen" or "null"), "resolution" ("1280x720", the headless
 * and offscreen size).
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/render/FrameData.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/ScreenDrawList.h"

namespace fw {

class RenderBackend;
class World;

struct RenderStats {
  int cameras = 0;
  int meshes = 0;  // drawn after culling (null backend: gathered)
  int drawCalls = 0;
  int triangles = 0;
  int particles = 0;
  int lines = 0;
  int texts = 0;
  double cpuMilliseconds = 0;  // gathering and issuing the frame
};

class RenderSystem : public WorldSystem {
 public:
  static constexpr int kDrawOrder = 1000;
  enum class Mode { Null, Offscreen, Window };

  explicit RenderSystem(World& world);
  ~RenderSystem() override;

  int order() const override { return kDrawOrder; }
  void draw(World& world) override;
  void endFrame(World& world) override;

  Mode mode() const { return mode_; }
  bool drawsPixels() const;
  // The drawing surface in pixels.
  Vec2 screenSize() const;
  // Headless and offscreen only (a window follows its own size).
  void setScreenSize(int width, int height);
  // Switches a headless world to drawing offscreen; false (and a warning)
  // when there is no display or GL cannot start.
  bool enableOffscreen();

  // Particles for this frame (copied at once).
  void submitParticles(const ParticleBatch& batch);
  // The UI's 2D drawing for this frame.
  ScreenDrawList& screen() { return screen_; }

  // Written right after this frame is drawn (or the next one, outside a
  // frame). A headless world switches to offscreen drawing for it.
  void requestScreenshot(std::filesystem::path file);
  // Writes the last frame drawn now; false with the reason when none was
  // drawn or the file cannot be written.
  bool saveScreenshot(const std::filesystem::path& file, std::string& error);
  // The last frame drawn, RGBA, bottom row first.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  const RenderStats& stats() const { return stats_; }
  // Gathers what the next draw would draw (tests, benchmarks).
  const FrameData& buildFrame();

  // For GameWindow: draw into a window's GL context.
  void useBackend(std::unique_ptr<RenderBackend> backend, Mode mode);

 private:
  void gather();
  void writePendingScreenshots();

  World& world_;
  Mode mode_ = Mode::Null;
  std::unique_ptr<RenderBackend> backend_;
  FrameData frame_;
  ScreenDrawList screen_;
  std::vector<ParticleInstance> particles_;
  std::vector<ParticleRange> particleBatches_;
  std::vector<std::filesystem::path> screenshots_;
  std::optional<std::filesystem::path> endScreenshot_;
  bool drewOnce_ = false;
  int nullParticles_ = 0;
  RenderStats stats_;
  std::vector<Vec3> scratchPoints_;
};

// Writes RGBA pixels (bottom row first) as a PNG; false with the reason.
bool writePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace fw
