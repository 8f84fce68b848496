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
 * Mesh renderers and point lights list themselves here while enabled. A
 * visibility culler (see VisibilityCuller.h) may choose what the cameras it
 * covers see; repeats of one mesh and look are drawn instanced (MeshBatcher).
 *
 * Launch options read: "screenshot" (file written when the world ends),
 * "render" ("offscreen" or "null"), "resolution" ("1280x720", the headless
 * and offscreen size), "culling" ("on", "frustum": each camera tests every
 * renderer, "off": nothing is culled), "stats" (count draw calls and
 * triangles every frame, also headless; see docs/trace.md), "bloom" ("on",
 * "off"), "gl" ("desktop", "es": the kind of GL context, see GlFlavour.h).
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/render/FrameData.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/ParticleMerger.h"
#include "engine/render/ScreenDrawList.h"
#include "engine/render/VisibilityCuller.h"

namespace fw {

class MeshRenderer;
class PointLight;
class RenderBackend;
class SceneObject;
class VisibilityCuller;
class World;

struct RenderStats {
  int cameras = 0;
  int meshes = 0;         // mesh copies drawn, after culling
  int drawCalls = 0;      // every draw call of the frame (GL)
  int meshDrawCalls = 0;  // of which mesh batches (also counted headless with "stats")
  int particleDrawCalls = 0;  // particle batches
  int glowDrawCalls = 0;      // the glow's passes
  int overlayDrawCalls = 0;   // the 2D list on top
  int64_t triangles = 0;  // of the meshes drawn
  int renderers = 0;      // enabled mesh renderers in the world
  int pointLights = 0;    // point lights lighting the frame
  int particles = 0;
  int lines = 0;
  int texts = 0;
  double cpuMilliseconds = 0;  // gathering and issuing the frame
};

// What the culling does ("culling" launch option).
enum class CullingMode { On, FrustumOnly, Off };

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
  // Whether the 2D drawing goes over the view (a photo is taken without it).
  void setOverlayShown(bool shown) { overlayShown_ = shown; }
  bool overlayShown() const { return overlayShown_; }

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
  // Counts draw calls and triangles every frame, also headless (where
  // nothing is drawn, the mesh batches the GL path would issue).
  void setCountingDraws(bool on) { countDraws_ = on; }

  // The enabled mesh renderers and point lights, in no set order.
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<PointLight*>& pointLights() const { return lights_; }
  void addRenderer(MeshRenderer& r);
  void removeRenderer(MeshRenderer& r);
  void addLight(PointLight& l);
  void removeLight(PointLight& l);

  // The culler is told about every listed renderer and light at once.
  void setCuller(VisibilityCuller* culler);
  VisibilityCuller* culler() const { return culler_; }
  void setCulling(CullingMode mode) { cullingMode_ = mode; }
  CullingMode culling() const { return cullingMode_; }

  // The glow around bright parts of the frame (sparks, flames, shell stars)
  // and its tone map; on unless launch option "bloom" is "off". Off draws
  // the scene straight into the frame (cheapest).
  void setBloom(bool on);
  bool bloomWanted() const { return bloom_; }
  // Whether this frame's drawing has the glow (asked for, and drawn here).
  bool bloomDrawn() const;
  // What draws: "OpenGL ES 3.2 Mesa ...", "OpenGL 4.5 ...", "none" headless.
  std::string graphicsApi() const;

  // Uploads ahead what the mesh renderers among `objects` draw (a scene
  // about to be loaded, so its first frame does not stall), from
  // objects[next] on for about `budgetMs`; moves `next` on and returns true
  // once it has reached the end. Nothing to do where nothing is drawn.
  bool preload(const std::vector<std::shared_ptr<SceneObject>>& objects, size_t& next, double budgetMs);

  // How far any camera sees, in metres (0: as far as its own far plane).
  void setDrawDistance(float metres) { drawDistance_ = std::max(metres, 0.0f); }
  float drawDistance() const { return drawDistance_; }

  // For GameWindow: draw into a window's GL context.
  void useBackend(std::unique_ptr<RenderBackend> backend, Mode mode);

 private:
  void gather();
  void gatherMesh(MeshRenderer& r);
  void writePendingScreenshots();
  void recordStats();
  template <class T>
  static void listIn(std::vector<T*>& list, T& item);
  template <class T>
  static void listOut(std::vector<T*>& list, T& item);

  World& world_;
  Mode mode_ = Mode::Null;
  float drawDistance_ = 0;
  std::unique_ptr<RenderBackend> backend_;
  FrameData frame_;
  ScreenDrawList screen_;
  std::vector<ParticleInstance> particles_;
  std::vector<ParticleRange> particleBatches_;
  ParticleMerger particleMerger_;
  std::vector<std::filesystem::path> screenshots_;
  bool overlayShown_ = true;
  std::optional<std::filesystem::path> endScreenshot_;
  bool drewOnce_ = false;
  int nullParticles_ = 0;
  RenderStats stats_;
  std::vector<Vec3> scratchPoints_;

  std::vector<MeshRenderer*> renderers_;
  std::vector<PointLight*> lights_;
  VisibilityCuller* culler_ = nullptr;
  CullingMode cullingMode_ = CullingMode::On;
  VisibleSet visibleScratch_;
  std::vector<PointLight*> lightScratch_;
  uint64_t gatherCount_ = 0;
  bool countDraws_ = false;
  bool bloom_ = true;
  bool traceStats_ = false;
  std::vector<int> statDrawCalls_;
  std::vector<int64_t> statTriangles_;
};

// Writes RGBA pixels (bottom row first) as a PNG; false with the reason.
bool writePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error);

}  // namespace fw
