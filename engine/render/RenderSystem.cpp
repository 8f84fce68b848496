#include "engine/render/RenderSystem.h"

#include "engine/core/EventTrace.h"
#include "engine/core/LaunchOptions.h"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GlBackend.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextMesh.h"

namespace fw {

namespace {

[[maybe_unused]] const bool declaredRenderOptions =
    LaunchOptions::declare({"screenshot", "FILE", "write a PNG of the last frame when the run ends",
                            LaunchOptions::notEmpty("a file name")}) &&
    LaunchOptions::declare(
        {"resolution", "WxH", "window or offscreen size in pixels (default 1280x720)", LaunchOptions::pixelSize()}) &&
    LaunchOptions::declare({"render", "offscreen|null", "draw offscreen without a window, or not at all",
                            LaunchOptions::oneOf({"offscreen", "null"})}) &&
    LaunchOptions::declare({"culling", "on|frustum|off",
                            "visibility culling: the scene's culler (default), each camera's view only, or none",
                            LaunchOptions::oneOf({"on", "frustum", "off"})}) &&
    LaunchOptions::declare({"stats", "",
                            "count draw calls and triangles per frame (trace event render_stats, a "
                            "summary on stderr at the end)"}) &&
    LaunchOptions::declare({"gl", "desktop|es",
                            "the kind of GL context: desktop GL 3.3 or OpenGL ES 3.0 as on phones (default: "
                            "desktop GL, else ES)",
                            LaunchOptions::oneOf({"desktop", "es"})}) &&
    LaunchOptions::declare({"bloom", "on|off",
                            "the glow around bright parts of the frame, with its tone map (default on)",
                            LaunchOptions::oneOf({"on", "off"})});

glm::ivec2 parseResolution(const std::map<std::string, std::string>& launch, World& world) {
  glm::ivec2 size(1280, 720);
  const auto it = launch.find("resolution");
  if (it == launch.end()) return size;
  // The command line refuses a bad size; this is for worlds set up in code.
  if (parsePixelSize(it->second, size.x, size.y)) return size;
  world.log().warning("resolution \"" + it->second + "\" is not WIDTHxHEIGHT; drawing at 1280x720");
  return size;
}

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A missing option and an unknown value both mean full culling; only the unknown one is logged.
CullingMode parseCulling(const std::map<std::string, std::string>& launch, World& world) {
  const auto it = launch.find("culling");
  if (it == launch.end() || it->second == "on") return CullingMode::On;
  if (it->second == "frustum") return CullingMode::FrustumOnly;
  if (it->second == "off") return CullingMode::Off;
  world.log().warning("culling \"" + it->second + "\" is not on, frustum or off; culling stays on");
  return CullingMode::On;
}

// Takes a copy because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 picks index 2, so 3.
template <class T>
T median(std::vector<T> v) {
  if (v.empty()) return T();
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

// Empties the vectors but puts lights and environment back to their defaults, which is what a
// scene without them is drawn with. Width, height and time stay, as gather() overwrites them.
void FrameData::clear() {
  cameras.clear();
  meshes.clear();
  visible.clear();
  linePoints.clear();
  lines.clear();
  texts.clear();
  lights = {};
  environment = {};
  particles.clear();
  particleBatches.clear();
  screen = nullptr;
}

RenderSystem::RenderSystem(World& world) : world_(world) {
  const auto& launch = world.options().launch;
  backend_ = std::make_unique<NullRenderBackend>(parseResolution(launch, world));
  if (auto it = launch.find("screenshot"); it != launch.end() && !it->second.empty()) endScreenshot_ = it->second;
  const auto render = launch.find("render");
  const bool wantPixels = (render != launch.end() && render->second == "offscreen") || endScreenshot_;
  const bool forcedNull = render != launch.end() && render->second == "null";
  if (world.options().headless && wantPixels && !forcedNull) enableOffscreen();
  cullingMode_ = parseCulling(launch, world);
  if (launch.count("stats")) countDraws_ = traceStats_ = true;
  if (auto it = launch.find("bloom"); it != launch.end()) {
    if (it->second == "off") {
      setBloom(false);
    } else if (it->second != "on") {
      world.log().warning("bloom \"" + it->second + "\" is not on or off; it stays on");
    }
  }
}

RenderSystem::~RenderSystem() {
  if (culler_) {
    // Whatever is still listed leaves with the renderer; the culler goes too.
    culler_ = nullptr;
  }
  // Marks every component as unlisted, so that none keeps a slot number in a list that is about to
  // vanish.
  for (MeshRenderer* r : renderers_) r->listSlot_ = -1;
  for (PointLight* l : lights_) l->listSlot_ = -1;
  // recordStats() fills both sample vectors together, so one check for emptiness also covers the
  // triangles; maxOf must not get an empty vector.
  if (traceStats_ && !statDrawCalls_.empty()) {
    const auto maxOf = [](const auto& v) { return *std::max_element(v.begin(), v.end()); };
    std::fprintf(stderr,
                 "render stats: %zu frames; draw calls per frame median %d, max %d; triangles median %lld, max %lld\n",
                 statDrawCalls_.size(), median(statDrawCalls_), maxOf(statDrawCalls_),
                 static_cast<long long>(median(statTriangles_)), static_cast<long long>(maxOf(statTriangles_)));
  }
  // Runs in the destructor's body, while the backend and its last frame still exist.
  if (!endScreenshot_) return;
  std::string error;
  if (saveScreenshot(*endScreenshot_, error)) {
    world_.log().info("screenshot written to " + endScreenshot_->string());
  } else {
    world_.log().warning("screenshot " + endScreenshot_->string() + " not written: " + error);
  }
}

bool RenderSystem::drawsPixels() const { return backend_->drawsPixels(); }

Vec2 RenderSystem::screenSize() const { return Vec2(backend_->size()); }

void RenderSystem::setScreenSize(int width, int height) {
  if (mode_ == Mode::Window || width <= 0 || height <= 0) return;
  if (mode_ == Mode::Null) {
    static_cast<NullRenderBackend&>(*backend_).setSize({width, height});
    return;
  }
  std::string error;
  if (auto b = makeOffscreenBackend({width, height}, glFlavourFromLaunch(world_.options().launch), error)) {
    backend_ = std::move(b);
    backend_->setBloom(bloom_);
  }
}

bool RenderSystem::enableOffscreen() {
  if (mode_ != Mode::Null) return true;
  std::string error;
  auto backend = makeOffscreenBackend(backend_->size(), glFlavourFromLaunch(world_.options().launch), error);
  if (!backend) {
    world_.log().warning("drawing offscreen is not possible (" + error + "); nothing is drawn");
    return false;
  }
  useBackend(std::move(backend), Mode::Offscreen);
  return true;
}

void RenderSystem::useBackend(std::unique_ptr<RenderBackend> backend, Mode mode) {
  backend_ = std::move(backend);
  backend_->setBloom(bloom_);
  mode_ = mode;
  drewOnce_ = false;
  if (backend_->drawsPixels()) world_.log().info("drawing with " + backend_->api());
}

void RenderSystem::setBloom(bool on) {
  bloom_ = on;
  backend_->setBloom(on);
}

bool RenderSystem::bloomDrawn() const { return backend_->bloom(); }

std::string RenderSystem::graphicsApi() const { return backend_->api(); }

template <class T>
void RenderSystem::listIn(std::vector<T*>& list, T& item) {
  if (item.listSlot_ >= 0) return;
  item.listSlot_ = int(list.size());
  list.push_back(&item);
}

// Removes in constant time by moving the last item into the gap. Taking A out of [A, B, C] gives
// [C, B], with C's slot changed from 2 to 0. An item whose slot does not lead back to itself is
// left alone.
template <class T>
void RenderSystem::listOut(std::vector<T*>& list, T& item) {
  const int slot = item.listSlot_;
  if (slot < 0 || size_t(slot) >= list.size() || list[size_t(slot)] != &item) return;
  list[size_t(slot)] = list.back();
  list[size_t(slot)]->listSlot_ = slot;
  list.pop_back();
  // Must come last: when the item is itself the last in the list, the lines above have just
  // written its old slot back into it.
  item.listSlot_ = -1;
}

// The early return matters for the culler as much as for the list: a second call must not report
// the same renderer twice.
void RenderSystem::addRenderer(MeshRenderer& r) {
  if (r.listSlot_ >= 0) return;
  listIn(renderers_, r);
  if (culler_) culler_->rendererAdded(r);
}

// By the time the culler hears of it, the renderer has left the list and its slot is -1.
void RenderSystem::removeRenderer(MeshRenderer& r) {
  if (r.listSlot_ < 0) return;
  listOut(renderers_, r);
  if (culler_) culler_->rendererRemoved(r);
}

void RenderSystem::addLight(PointLight& l) {
  if (l.listSlot_ >= 0) return;
  listIn(lights_, l);
  if (culler_) culler_->lightAdded(l);
}

void RenderSystem::removeLight(PointLight& l) {
  if (l.listSlot_ < 0) return;
  listOut(lights_, l);
  if (culler_) culler_->lightRemoved(l);
}

// Setting the same culler again reports nothing twice. The pointer is not owned, so whoever set it
// has to pass nullptr or another culler before destroying it. The culler being replaced gets no
// call.
void RenderSystem::setCuller(VisibilityCuller* culler) {
  if (culler == culler_) return;
  culler_ = culler;
  if (!culler_) return;
  for (MeshRenderer* r : renderers_) culler_->rendererAdded(*r);
  for (PointLight* l : lights_) culler_->lightAdded(*l);
}

void RenderSystem::submitParticles(const ParticleBatch& b) {
  const size_t n = b.positions.size();
  if (n == 0 || b.sizes.size() < n || b.colors.size() < n || (!b.rotations.empty() && b.rotations.size() < n)) {
    if (n > 0) world_.log().warning("particle batch skipped: its arrays differ in length");
    return;
  }
  if (mode_ == Mode::Null) {
    nullParticles_ += int(n);
    return;
  }
  ParticleRange range{uint32_t(particles_.size()), uint32_t(n), b.layer, b.blend, b.texture, b.lit};
  for (size_t i = 0; i < n; ++i) {
    const float rot = b.rotations.empty() ? 0.0f : b.rotations[i] * kDeg2Rad;
    particles_.push_back({Vec4(b.positions[i], b.sizes[i]), b.colors[i], rot});
  }
  particleBatches_.push_back(std::move(range));
}

void RenderSystem::gatherMesh(MeshRenderer& r) {
  // Stamped before the checks, so a renderer with nothing to draw is also looked at only once per
  // gather. UINT32_MAX stays as the sign that it has no entry in frame_.meshes.
  r.gatherStamp_ = gatherCount_;
  r.drawIndex_ = UINT32_MAX;
  if (!r.enabled() || !r.mesh || r.mesh->indices().empty()) return;
  MeshDraw d;
  d.mesh = r.mesh;
  d.material = &r.drawnMaterial();
  d.model = r.transform().localToWorld();
  r.worldBounds(d.center, d.radius);
  d.layer = r.object().layer();
  r.drawIndex_ = uint32_t(frame_.meshes.size());
  frame_.meshes.push_back(std::move(d));
}

void RenderSystem::gather() {
  frame_.clear();
  ++gatherCount_;
  const glm::ivec2 size = backend_->size();
  frame_.width = size.x;
  frame_.height = size.y;
  frame_.time = world_.time().unscaledTime();

  const std::vector<Camera*> cameras = Camera::allCameras(world_);
  const bool useCuller = culler_ && cullingMode_ == CullingMode::On;
  bool allCovered = !cameras.empty();
  for (Camera* c : cameras) {
    CameraView v;
    v.view = c->viewMatrix();
    const float farPlane = drawDistance_ > 0 ? std::min(c->farClipPlane, drawDistance_) : c->farClipPlane;
    v.projection = c->projectionMatrix(farPlane);
    const Transform& t = c->transform();
    v.position = t.position();
    v.forward = t.forward();
    v.right = t.right();
    v.up = t.up();
    v.pixels = c->pixelRect();
    v.clear = c->clear;
    v.background = c->backgroundColor;
    v.cullingMask = uint32_t(c->cullingMask);
    v.nearPlane = c->nearClipPlane;
    v.farPlane = farPlane;
    if (useCuller && culler_->coversCamera(*c)) {
      v.cull = CameraCull::List;
    } else {
      v.cull = cullingMode_ == CullingMode::Off ? CameraCull::None : CameraCull::Frustum;
      allCovered = false;
    }
    frame_.cameras.push_back(v);
  }

  // A camera the culler does not cover needs every renderer; the others
  // only what the culler says they see.
  if (!allCovered) {
    for (MeshRenderer* r : renderers_) gatherMesh(*r);
  }
  lightScratch_.clear();
  for (size_t i = 0; i < cameras.size(); ++i) {
    CameraView& v = frame_.cameras[i];
    if (v.cull != CameraCull::List) continue;
    visibleScratch_.clear();
    culler_->collect(*cameras[i], v, visibleScratch_);
    v.visibleFirst = uint32_t(frame_.visible.size());
    for (MeshRenderer* r : visibleScratch_.renderers) {
      if (r->gatherStamp_ != gatherCount_) gatherMesh(*r);
      if (r->drawIndex_ != UINT32_MAX) frame_.visible.push_back(r->drawIndex_);
    }
    v.visibleCount = uint32_t(frame_.visible.size()) - v.visibleFirst;
    lightScratch_.insert(lightScratch_.end(), visibleScratch_.lights.begin(), visibleScratch_.lights.end());
  }
  if (allCovered) {
    std::sort(lightScratch_.begin(), lightScratch_.end());
    lightScratch_.erase(std::unique(lightScratch_.begin(), lightScratch_.end()), lightScratch_.end());
  } else {
    lightScratch_ = lights_;
  }

  for (LineRenderer* l : world_.findAll<LineRenderer>()) {
    if (!l->enabled() || l->positions.size() < 2) continue;
    l->worldPositions(scratchPoints_);
    LineDraw d{uint32_t(frame_.linePoints.size()),
               uint32_t(scratchPoints_.size()),
               l->startWidth,
               l->endWidth,
               l->startColor,
               l->endColor,
               l->loop,
               l->additive,
               l->object().layer()};
    frame_.linePoints.insert(frame_.linePoints.end(), scratchPoints_.begin(), scratchPoints_.end());
    frame_.lines.push_back(d);
  }

  for (TextMesh* t : world_.findAll<TextMesh>()) {
    if (!t->enabled() || t->glyphs().empty()) continue;
    TextDraw d;
    d.glyphs = &t->glyphs();
    d.atlas = Font::defaultFont()->atlas();
    d.model = t->transform().localToWorld();
    d.position = t->transform().position();
    d.scale = t->transform().lossyScale();
    d.color = t->color;
    d.faceCamera = t->faceCamera;
    d.layer = t->object().layer();
    frame_.texts.push_back(d);
  }

  for (DirectionalLight* l : world_.findAll<DirectionalLight>()) {
    if (!l->enabled()) continue;
    frame_.lights.directional = true;
    frame_.lights.direction = l->transform().forward();
    frame_.lights.directionalColor = scaled(l->color, l->intensity);
    break;
  }

  // The bounded set: lights whose reach comes closest to the viewer win.
  const Vec3 eye = frame_.cameras.empty() ? Vec3(0) : frame_.cameras.front().position;
  std::vector<std::pair<float, PointLight*>> points;
  for (PointLight* l : lightScratch_) {
    if (!l->enabled() || l->intensity <= 0 || l->range <= 0) continue;
    points.emplace_back(glm::length(l->transform().position() - eye) - l->range, l);
  }
  const size_t kept = std::min(points.size(), size_t(kMaxPointLights));
  std::partial_sort(points.begin(), points.begin() + long(kept), points.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < kept; ++i) {
    const PointLight* l = points[i].second;
    frame_.lights.points[i] = {l->transform().position(), scaled(l->color, l->intensity), l->range};
  }
  frame_.lights.pointCount = int(kept);

  for (RenderEnvironment* e : world_.findAll<RenderEnvironment>()) {
    if (!e->enabled()) continue;
    frame_.environment = e->settings();
    break;
  }

  frame_.particles.swap(particles_);
  frame_.particleBatches.swap(particleBatches_);
  particles_.clear();
  particleBatches_.clear();
  particleMerger_.merge(frame_.particles, frame_.particleBatches);
  frame_.screen = &screen_;
}

bool RenderSystem::preload(const std::vector<std::shared_ptr<SceneObject>>& objects, size_t& next, double budgetMs) {
  if (mode_ == Mode::Null || !backend_) {
    next = objects.size();
    return true;
  }
  const auto start = std::chrono::steady_clock::now();
  while (next < objects.size()) {
    for (MeshRenderer* r : objects[next++]->getComponents<MeshRenderer>()) {
      const Material* m = r->sharedMaterial().get();
      if (r->mesh) backend_->preload(m ? MeshBatcher::drawnMesh(r->mesh, *m) : r->mesh);
      if (m && m->texture) backend_->preload(m->texture.shared());
    }
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >= budgetMs) break;
  }
  return next == objects.size();
}

const FrameData& RenderSystem::buildFrame() {
  gather();
  return frame_;
}

void RenderSystem::draw(World&) {
  const auto start = std::chrono::steady_clock::now();
  if (mode_ == Mode::Null && !countDraws_) {
    // Headless: nothing is gathered or drawn; submissions are only counted.
    stats_ = {};
    stats_.particles = nullParticles_;
    stats_.renderers = int(renderers_.size());
    nullParticles_ = 0;
    return;
  }
  gather();
  RenderStats s;
  s.cameras = int(frame_.cameras.size());
  s.lines = int(frame_.lines.size());
  s.texts = int(frame_.texts.size());
  s.renderers = int(renderers_.size());
  s.pointLights = frame_.lights.pointCount;
  for (const auto& b : frame_.particleBatches) s.particles += int(b.count);
  // Null mode stores no particle batches, so the sum above is 0 and the count kept by
  // submitParticles() takes its place.
  if (mode_ == Mode::Null) {
    s.particles = nullParticles_;
    nullParticles_ = 0;
  }
  backend_->render(frame_, s);
  // From here on there is a frame for endFrame() to finish and readPixels() to read.
  if (mode_ != Mode::Null) drewOnce_ = true;
  // Keep the particle buffers' capacity for the next frame.
  particles_.swap(frame_.particles);
  particleBatches_.swap(frame_.particleBatches);
  particles_.clear();
  particleBatches_.clear();
  s.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  stats_ = s;
  // With a pixel backend, endFrame() records instead, after the overlay has added its share. A
  // switch away from null between the two clears drewOnce_, so the frame is not recorded twice.
  if (mode_ == Mode::Null) recordStats();
}

// The samples are kept even with the trace off, since the destructor's summary needs them; they
// grow by one entry per recorded frame for the whole run.
void RenderSystem::recordStats() {
  if (!traceStats_) return;
  statDrawCalls_.push_back(stats_.drawCalls);
  statTriangles_.push_back(stats_.triangles);
  if (!world_.trace().enabled()) return;
  world_.trace().emit("render_stats", {{"draw_calls", stats_.drawCalls},
                                       {"mesh_draw_calls", stats_.meshDrawCalls},
                                       {"triangles", stats_.triangles},
                                       {"meshes", stats_.meshes},
                                       {"renderers", stats_.renderers},
                                       {"point_lights", stats_.pointLights},
                                       {"cameras", stats_.cameras}});
}

void RenderSystem::endFrame(World&) {
  // The 2D list goes on top now, after the gui phase has added to it.
  if (mode_ != Mode::Null && drewOnce_) {
    const auto start = std::chrono::steady_clock::now();
    if (overlayShown_) backend_->overlay(screen_, stats_);
    backend_->finish();
    stats_.cpuMilliseconds +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    recordStats();
  }
  screen_.clear();
  if (!screenshots_.empty()) writePendingScreenshots();
}

// Only queues the file; endFrame() writes it. A headless world switches right away, so that the
// next draw() already produces pixels.
void RenderSystem::requestScreenshot(std::filesystem::path file) {
  if (mode_ == Mode::Null && world_.options().headless) enableOffscreen();
  screenshots_.push_back(std::move(file));
}

void RenderSystem::writePendingScreenshots() {
  for (const auto& file : screenshots_) {
    std::string error;
    if (saveScreenshot(file, error)) {
      world_.log().info("screenshot written to " + file.string());
    } else {
      world_.log().warning("screenshot " + file.string() + " not written: " + error);
    }
  }
  // Failed files are dropped as well: each request gets one attempt and one log line.
  screenshots_.clear();
}

bool RenderSystem::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  return drewOnce_ && backend_->readPixels(rgba, width, height);
}

bool RenderSystem::saveScreenshot(const std::filesystem::path& file, std::string& error) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!readPixels(rgba, w, h)) {
    error = backend_->drawsPixels() ? "no frame has been drawn yet" : "nothing is drawn (no display)";
    return false;
  }
  return writePng(file, rgba, w, h, error);
}

bool writePng(const std::filesystem::path& file, const std::vector<uint8_t>& rgba, int width, int height,
              std::string& error) {
  // The product is computed in size_t, so large sizes do not overflow int. The row copies below
  // depend on this check to stay inside the buffer.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
    error = "image size does not match its pixels";
    return false;
  }
  std::error_code ec;
  // The error code is not looked at here; a directory that could not be made shows up as a failed
  // write below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::vector<uint8_t> flipped(rgba.size());
  const size_t row = size_t(width) * 4;
  // The pixels start with the bottom row and PNG with the top one. At height 3, output row 0 is
  // copied from input row 2.
  for (int y = 0; y < height; ++y) {
    std::copy_n(rgba.begin() + long(size_t(height - 1 - y) * row), row, flipped.begin() + long(size_t(y) * row));
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), int(row))) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace fw
