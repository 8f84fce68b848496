#include "engine/render/GlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "engine/core/Random.h"
#include "engine/render/BloomPass.h"
#include "engine/render/GlDevice.h"
#include "engine/render/MeshBatcher.h"

namespace fw {

namespace {

// A corner of a line ribbon or glyph, already in world space, so one buffer can hold every object
// of a pass.
struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  Color color;
};

// Stars have a direction but no position, because they are drawn without the camera's translation.
struct StarVertex {
  Vec4 star;     // direction, brightness
  Vec2 twinkle;  // rate, phase
};

// Where each per-copy attribute sits in a MeshInstance.
static_assert(sizeof(MeshInstance) == 144, "MeshInstance is laid out for the mesh shader");
// Byte offsets: four model columns fill 0 to 63, three normal columns of 16 bytes each 64 to 111,
// then colour and emission up to 144. The assert checks only the total, so reordering the members
// means changing these too.
constexpr size_t kInstanceModel = 0, kInstanceNormal = 64, kInstanceColor = 112, kInstanceEmission = 128;

class GlRenderer final : public RenderBackend {
 public:
  GlRenderer(std::shared_ptr<GlDevice> device, glm::ivec2 size, bool followsWindow)
      : dev_(std::move(device)), gl_(dev_->gl), size_(size), followsWindow_(followsWindow) {
    dev_->makeCurrent();
    gl_.GenVertexArrays(1, &spriteVao_);
    gl_.GenBuffers(1, &spriteVbo_);
    gl_.BindVertexArray(spriteVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const GLsizei ss = sizeof(SpriteVertex);
    // A vertex array remembers the buffer that was bound when each attribute was set, so the
    // bindings above must come first. The same holds for the arrays below.
    attrib(0, 3, ss, offsetof(SpriteVertex, position));
    attrib(1, 2, ss, offsetof(SpriteVertex, uv));
    attrib(2, 4, ss, offsetof(SpriteVertex, color));

    gl_.GenVertexArrays(1, &screenVao_);
    gl_.GenBuffers(1, &screenVbo_);
    gl_.BindVertexArray(screenVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    const GLsizei sv = sizeof(ScreenVertex);
    attrib(0, 2, sv, offsetof(ScreenVertex, position));
    attrib(1, 2, sv, offsetof(ScreenVertex, uv));
    attrib(2, 4, sv, offsetof(ScreenVertex, color));

    gl_.GenVertexArrays(1, &particleVao_);
    gl_.GenBuffers(1, &cornerVbo_);
    gl_.GenBuffers(1, &instanceVbo_);
    gl_.BindVertexArray(particleVao_);
    // Two triangles that make a square of side 1 centred on zero, sharing the diagonal from (-0.5,
    // -0.5) to (0.5, 0.5).
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    gl_.BindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    attrib(0, 2, 2 * sizeof(float), 0);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const GLsizei pi = sizeof(ParticleInstance);
    attrib(1, 4, pi, offsetof(ParticleInstance, positionSize));
    attrib(2, 4, pi, offsetof(ParticleInstance, color));
    attrib(3, 1, pi, offsetof(ParticleInstance, rotation));
    // Attributes 1 to 3 step once per particle while the corner in attribute 0 steps per vertex.
    // The vertex array keeps the divisors, so drawParticles() can move the pointers without
    // setting them again.
    for (GLuint i = 1; i <= 3; ++i) gl_.VertexAttribDivisor(i, 1);

    gl_.GenVertexArrays(1, &starVao_);
    gl_.GenBuffers(1, &starVbo_);
    gl_.BindVertexArray(starVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, starVbo_);
    attrib(0, 4, sizeof(StarVertex), offsetof(StarVertex, star));
    attrib(1, 2, sizeof(StarVertex), offsetof(StarVertex, twinkle));

    // Nothing is attached to this one; the sky triangle uses it because a core profile draw needs
    // some vertex array. The mesh instance buffer gets no array of its own, since drawBatch()
    // attaches it to each mesh's.
    gl_.GenVertexArrays(1, &emptyVao_);
    gl_.GenBuffers(1, &meshInstanceVbo_);
    gl_.BindVertexArray(0);
  }

  ~GlRenderer() override {
    dev_->makeCurrent();
    for (GLuint* vao : {&spriteVao_, &screenVao_, &particleVao_, &starVao_, &emptyVao_}) gl_.DeleteVertexArrays(1, vao);
    for (GLuint* b : {&spriteVbo_, &screenVbo_, &cornerVbo_, &instanceVbo_, &starVbo_, &meshInstanceVbo_})
      gl_.DeleteBuffers(1, b);
    bloom_.reset();
    releaseTarget();
  }

  bool drawsPixels() const override { return true; }
  std::string api() const override { return dev_->version(); }

  void setBloom(bool on) override { bloomOn_ = on; }
  bool bloom() const override { return bloomOn_ && bloomWorks(); }

  // A window can report a zero size, so the result is held to at least 1 by 1 there. Offscreen it
  // is the size given at construction.
  glm::ivec2 size() const override {
    if (followsWindow_) {
      int w = 0, h = 0;
      SDL_GL_GetDrawableSize(dev_->window(), &w, &h);
      return {std::max(w, 1), std::max(h, 1)};
    }
    return size_;
  }

  void render(const FrameData& frame, RenderStats& stats) override {
    dev_->makeCurrent();
    if (++frames_ % 300 == 0) dev_->collectGarbage();
    ensureTarget({frame.width, frame.height});
    // With the glow the scene goes into a target of its own first.
    BloomPass* bloom = bloomOn_ && bloomWorks() ? bloom_.get() : nullptr;
    const GLuint sceneFbo = bloom ? bloom->sceneTarget(target_, depthRb_) : fbo_;
    additiveGain_ = bloom ? bloom->additiveGain() : 1.0f;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Viewport(0, 0, target_.x, target_.y);
    gl_.DepthMask(GL_TRUE);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_.FrontFace(GL_CW);
    for (const CameraView& cam : frame.cameras) drawCamera(frame, cam, stats);
    if (bloom) bloom->apply(fbo_, stats);
    gl_.BindVertexArray(0);
  }

  void preload(const std::shared_ptr<const Mesh>& mesh) override {
    dev_->makeCurrent();
    dev_->upload(mesh);
  }
  void preload(const std::shared_ptr<const Texture>& texture) override {
    dev_->makeCurrent();
    dev_->upload(texture);
  }

  void overlay(const ScreenDrawList& list, RenderStats& stats) override {
    if (list.empty()) return;
    dev_->makeCurrent();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.Viewport(0, 0, target_.x, target_.y);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GlProgram& p = dev_->screenProgram;
    gl_.UseProgram(p.id);
    gl_.Uniform2f(p.loc("uScreen"), float(target_.x), float(target_.y));
    gl_.Uniform1i(p.loc("uTexture"), 0);
    gl_.BindVertexArray(screenVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, screenVbo_);
    stream(list.vertices().data(), list.vertices().size() * sizeof(ScreenVertex));
    gl_.ActiveTexture(GL_TEXTURE0);
    for (const ScreenBatch& b : list.batches()) {
      if (b.count == 0) continue;
      if (b.clipped) {
        gl_.Enable(GL_SCISSOR_TEST);
        const ScreenRect c = b.clip;
        gl_.Scissor(GLint(c.min.x), GLint(c.min.y), GLsizei(std::max(0.0f, c.max.x - c.min.x)),
                    GLsizei(std::max(0.0f, c.max.y - c.min.y)));
      } else {
        gl_.Disable(GL_SCISSOR_TEST);
      }
      gl_.BindTexture(GL_TEXTURE_2D, dev_->upload(b.texture));
      gl_.DrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
      ++stats.drawCalls;
      ++stats.overlayDrawCalls;
    }
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
  }

  void finish() override {
    dev_->makeCurrent();
    // Nothing presents an offscreen target, so hand the frame to the driver
    // here: until then it keeps every buffer the frame streamed.
    if (!followsWindow_) {
      gl_.Flush();
      return;
    }
    // Framebuffer 0 is the window's back buffer, shown by the next swap. The window may have been
    // resized since render(), in which case the blit scales the picture to fit.
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const glm::ivec2 s = size();
    gl_.BlitFramebuffer(0, 0, target_.x, target_.y, 0, 0, s.x, s.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // False until the first render() has made a target. Rows come bottom first, as GL counts them,
  // with 4 bytes a pixel.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    if (!fbo_) return false;
    dev_->makeCurrent();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    width = target_.x;
    height = target_.y;
    rgba.resize(size_t(width) * size_t(height) * 4);
    // Keeps rows free of padding: with an alignment of 8, a row 3 pixels wide would take 16 bytes
    // instead of 12.
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The target's alpha is whatever drawing left there, so the image is made opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
  }

 private:
  // Made on first use; false for good when its shaders do not build here.
  bool bloomWorks() const {
    if (!bloom_ && !bloomFailed_) {
      dev_->makeCurrent();
      bloom_ = std::make_unique<BloomPass>(dev_);
      std::string error;
      if (!bloom_->ready(error)) {
        bloom_.reset();
        bloomFailed_ = true;
      }
    }
    return bloom_ != nullptr;
  }

  // Needs the right vertex array and array buffer bound. The offset is in bytes within that
  // buffer, passed as a pointer because the GL call is declared that way.
  void attrib(GLuint index, GLint n, GLsizei stride, size_t offset) {
    gl_.EnableVertexAttribArray(index);
    gl_.VertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  }

  // Refills the bound array buffer, keeping its storage when it fits.
  void stream(const void* data, size_t bytes) {
    // Each call gives the buffer a new data store, so draws already issued keep the old contents
    // and the next camera can reuse the buffer.
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
  }

  // Does nothing while the size is unchanged; otherwise the framebuffer and both attachments are
  // made anew. The new contents are undefined until render() clears them.
  void ensureTarget(glm::ivec2 want) {
    want = glm::max(want, glm::ivec2(1));
    if (fbo_ && want == target_) return;
    releaseTarget();
    target_ = want;
    gl_.GenFramebuffers(1, &fbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl_.GenTextures(1, &colorTex_);
    gl_.BindTexture(GL_TEXTURE_2D, colorTex_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, want.x, want.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture does not have.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    gl_.GenRenderbuffers(1, &depthRb_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, want.x, want.y);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
  }

  // Zeroing the names makes a second call harmless and tells ensureTarget() and readPixels() that
  // there is no target.
  void releaseTarget() {
    if (fbo_) gl_.DeleteFramebuffers(1, &fbo_);
    if (colorTex_) gl_.DeleteTextures(1, &colorTex_);
    if (depthRb_) gl_.DeleteRenderbuffers(1, &depthRb_);
    fbo_ = colorTex_ = depthRb_ = 0;
  }

  // Used for both the mesh and sprite programs. The program must already be in use, as glUniform
  // calls act on the current one. The fog colour's fourth value is the on/off switch.
  void setFog(GlProgram& p, const FrameData& f, const CameraView& cam) {
    const EnvironmentSettings& e = f.environment;
    gl_.Uniform3f(p.loc("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
    gl_.Uniform4f(p.loc("uFogColor"), e.fogColor.r, e.fogColor.g, e.fogColor.b, e.fog ? 1.0f : 0.0f);
    gl_.Uniform2f(p.loc("uFogRange"), e.fogStart, e.fogEnd);
  }

  void drawCamera(const FrameData& f, const CameraView& cam, RenderStats& stats) {
    const ScreenRect px = cam.pixels;
    const GLint x = GLint(px.min.x), y = GLint(px.min.y);
    const GLsizei w = GLsizei(px.max.x - px.min.x), h = GLsizei(px.max.y - px.min.y);
    if (w <= 0 || h <= 0) return;
    ++stats.cameras;
    gl_.Viewport(x, y, w, h);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.Scissor(x, y, w, h);
    gl_.DepthMask(GL_TRUE);
    const Mat4 viewProj = cam.projection * cam.view;
    switch (cam.clear) {
      case CameraClear::Sky:
        gl_.Clear(GL_DEPTH_BUFFER_BIT);
        drawSky(f, cam, stats);
        break;
      case CameraClear::SolidColor:
        gl_.ClearColor(cam.background.r, cam.background.g, cam.background.b, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::DepthOnly: gl_.Clear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClear::Nothing: break;
    }
    gl_.Disable(GL_SCISSOR_TEST);

    batcher_.build(f, cam);
    const auto& batches = batcher_.batches();
    if (!batches.empty()) {
      gl_.BindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo_);
      stream(batcher_.instances().data(), batcher_.instances().size() * sizeof(MeshInstance));
    }

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    GlProgram& mp = dev_->meshProgram;
    gl_.UseProgram(mp.id);
    setCameraUniforms(mp, f, viewProj, cam);

    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    for (const MeshBatch& b : batches) {
      if (b.pass == MeshPass::Opaque) drawBatch(mp, b, stats);
    }

    drawLinesAndText(f, cam, viewProj, false, stats);

    gl_.UseProgram(mp.id);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_FALSE);
    for (const MeshBatch& b : batches) {
      if (b.pass == MeshPass::Blended) drawBatch(mp, b, stats);
    }
    gl_.BlendFunc(GL_ONE, GL_ONE);
    GlProgram& gp = dev_->meshGlowProgram;
    bool glowReady = false;
    for (const MeshBatch& b : batches) {
      if (b.pass != MeshPass::Additive) continue;
      if (!glowReady) {
        gl_.UseProgram(gp.id);
        gl_.UniformMatrix4fv(gp.loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        setFog(gp, f, cam);
        gl_.Uniform1i(gp.loc("uTexture"), 0);
        gl_.Uniform1f(gp.loc("uGlow"), additiveGain_);
        glowReady = true;
      }
      drawBatch(gp, b, stats);
    }

    drawLinesAndText(f, cam, viewProj, true, stats);
    drawParticles(f, cam, viewProj, stats);

    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_CULL_FACE);
  }

  // Tests one bit of the mask: layer 3 is seen when bit 3 (value 8) is set. The range check comes
  // first because shifting a 32-bit value by 32 or more is undefined; layers outside 0 to 31 are
  // never seen.
  static bool seen(const CameraView& cam, int layer) {
    return layer >= 0 && layer < 32 && ((cam.cullingMask >> unsigned(layer)) & 1u);
  }

  void setCameraUniforms(GlProgram& p, const FrameData& f, const Mat4& viewProj, const CameraView& cam) {
    const EnvironmentSettings& e = f.environment;
    const LightData& l = f.lights;
    gl_.UniformMatrix4fv(p.loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    setFog(p, f, cam);
    gl_.Uniform3f(p.loc("uAmbientSky"), e.ambientSky.r, e.ambientSky.g, e.ambientSky.b);
    gl_.Uniform3f(p.loc("uAmbientGround"), e.ambientGround.r, e.ambientGround.g, e.ambientGround.b);
    const Vec3 dir = glm::normalize(l.direction);
    const Color lc = l.directional ? l.directionalColor : Color::black();
    gl_.Uniform3f(p.loc("uLightDir"), dir.x, dir.y, dir.z);
    gl_.Uniform3f(p.loc("uLightColor"), lc.r, lc.g, lc.b);
    std::array<Vec3, kMaxPointLights> pos{}, col{};
    std::array<float, kMaxPointLights> range{};
    for (int i = 0; i < l.pointCount; ++i) {
      pos[size_t(i)] = l.points[size_t(i)].position;
      const Color c = l.points[size_t(i)].color;
      col[size_t(i)] = {c.r, c.g, c.b};
      range[size_t(i)] = l.points[size_t(i)].range;
    }
    gl_.Uniform1i(p.loc("uPointCount"), l.pointCount);
    gl_.Uniform3fv(p.loc("uPointPos"), kMaxPointLights, &pos[0].x);
    gl_.Uniform3fv(p.loc("uPointColor"), kMaxPointLights, &col[0].x);
    gl_.Uniform1fv(p.loc("uPointRange"), kMaxPointLights, range.data());
    gl_.Uniform1i(p.loc("uTexture"), 0);
    gl_.Uniform1f(p.loc("uGlow"), additiveGain_);
  }

  void drawBatch(GlProgram& p, const MeshBatch& b, RenderStats& stats) {
    static const int kFill = Material::propertyId("_FillAmount");
    static const int kRotation = Material::propertyId("_LiquidRotation");
    const MeshDraw& d = *b.draw;
    const Material& m = *d.material;
    const GpuMesh& g = dev_->upload(b.mesh);
    const bool liquid = m.shader == ShaderKind::Liquid;
    if (liquid) {
      gl_.Disable(GL_CULL_FACE);
    } else {
      gl_.Enable(GL_CULL_FACE);
      gl_.CullFace(GL_BACK);
    }
    const int shading = m.shader == ShaderKind::Lit        ? 0
                        : m.shader == ShaderKind::Unlit    ? 1
                        : m.shader == ShaderKind::Additive ? 2
                                                           : 3;
    gl_.Uniform1i(p.loc("uShading"), shading);
    if (liquid) {
      const Vec3 origin(d.model[3]);
      gl_.Uniform3f(p.loc("uObjectOrigin"), origin.x, origin.y, origin.z);
      const Mat4 rot = m.getMatrix(kRotation);
      gl_.UniformMatrix4fv(p.loc("uLiquidRotation"), 1, GL_FALSE, &rot[0][0]);
      gl_.Uniform1f(p.loc("uFillAmount"), m.getFloat(kFill, 0));
      gl_.Uniform4f(p.loc("uTopColor"), m.topColor.r, m.topColor.g, m.topColor.b, m.topColor.a);
    }
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, dev_->upload(m.texture ? m.texture.shared() : Texture::white()));
    gl_.BindVertexArray(g.vao);
    // GL 3.3 has no base instance: point the per-copy attributes at the batch.
    gl_.BindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo_);
    const size_t base = size_t(b.firstInstance) * sizeof(MeshInstance);
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint c = 0; c < 4; ++c) attrib(3 + c, 4, stride, base + kInstanceModel + c * sizeof(Vec4));
    for (GLuint c = 0; c < 3; ++c) attrib(7 + c, 3, stride, base + kInstanceNormal + c * sizeof(Vec4));
    attrib(10, 4, stride, base + kInstanceColor);
    attrib(11, 4, stride, base + kInstanceEmission);
    gl_.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    ++stats.drawCalls;
    ++stats.meshDrawCalls;
    stats.meshes += int(b.count);
    stats.triangles += int64_t(g.indexCount / 3) * b.count;
  }

  void drawSky(const FrameData& f, const CameraView& cam, RenderStats& stats) {
    const EnvironmentSettings& e = f.environment;
    Mat4 rotOnly = cam.view;
    rotOnly[3] = Vec4(0, 0, 0, 1);
    const Mat4 viewProj = cam.projection * rotOnly;
    gl_.Disable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    GlProgram& p = dev_->skyProgram;
    gl_.UseProgram(p.id);
    const Mat4 inv = glm::inverse(viewProj);
    gl_.UniformMatrix4fv(p.loc("uInverseViewProj"), 1, GL_FALSE, &inv[0][0]);
    gl_.Uniform3f(p.loc("uZenith"), e.skyZenith.r, e.skyZenith.g, e.skyZenith.b);
    gl_.Uniform3f(p.loc("uHorizon"), e.skyHorizon.r, e.skyHorizon.g, e.skyHorizon.b);
    gl_.Uniform3f(p.loc("uGround"), e.ground.r, e.ground.g, e.ground.b);
    gl_.BindVertexArray(emptyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    if (e.starCount > 0 && e.starBrightness > 0) {
      buildStars(e.starCount, e.starSeed);
      gl_.Enable(GL_BLEND);
      gl_.BlendFunc(GL_ONE, GL_ONE);
      // ES always takes the shader's point size.
      if (!dev_->es()) gl_.Enable(GL_PROGRAM_POINT_SIZE);
      GlProgram& sp = dev_->starProgram;
      gl_.UseProgram(sp.id);
      gl_.UniformMatrix4fv(sp.loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
      gl_.Uniform1f(sp.loc("uTime"), float(f.time));
      gl_.Uniform1f(sp.loc("uBrightness"), e.starBrightness);
      gl_.Uniform1f(sp.loc("uPixelScale"), std::max(1.0f, float(f.height) / 720.0f));
      gl_.BindVertexArray(starVao_);
      gl_.DrawArrays(GL_POINTS, 0, GLsizei(starCount_));
      ++stats.drawCalls;
      gl_.Disable(GL_BLEND);
    }
    gl_.DepthMask(GL_TRUE);
  }

  // Rebuilds the star buffer only when count or seed changes. The count is clamped before the
  // comparison, so a request for 50000 matches the 20000 already built.
  void buildStars(int count, int seed) {
    count = std::clamp(count, 0, 20000);
    if (count == starCount_ && seed == starSeed_) return;
    starCount_ = count;
    starSeed_ = seed;
    Random r{uint64_t(seed)};
    std::vector<StarVertex> stars;
    stars.reserve(size_t(count));
    while (int(stars.size()) < count) {
      const Vec3 d(r.range(-1.0f, 1.0f), r.range(0.0f, 1.0f), r.range(-1.0f, 1.0f));
      const float len = glm::length(d);
      // Keeping only points inside the half ball spreads directions evenly over the dome; the
      // box's corners would otherwise gather more stars. Very short vectors are dropped because
      // dividing by their length is imprecise. About half the tries are kept.
      if (len < 0.05f || len > 1) continue;
      // Most stars are faint; a few are bright.
      const float b = std::pow(r.range(0.0f, 1.0f), 3.0f) * 0.9f + 0.1f;
      // A random 0.5 ends up as brightness 0.2125, and 1 as 1. The phase covers about one full
      // turn in radians.
      stars.push_back({Vec4(d / len, b), Vec2(r.range(0.5f, 3.0f), r.range(0.0f, 6.28f))});
    }
    gl_.BindBuffer(GL_ARRAY_BUFFER, starVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(stars.size() * sizeof(StarVertex)), stars.data(), GL_STATIC_DRAW);
  }

  void drawLinesAndText(const FrameData& f, const CameraView& cam, const Mat4& viewProj, bool additivePass,
                        RenderStats& stats) {
    sprites_.clear();
    ranges_.clear();
    // Lines: one ribbon each, turned toward the camera.
    for (const LineDraw& l : f.lines) {
      if (l.additive != additivePass || !seen(cam, l.layer)) continue;
      const uint32_t first = uint32_t(sprites_.size());
      const Vec3* pts = f.linePoints.data() + l.first;
      const uint32_t n = l.count;
      const uint32_t total = l.loop ? n + 1 : n;
      const auto at = [&](uint32_t i) { return pts[i % n]; };
      Vec3 prevL{0}, prevR{0};
      Color prevC;
      for (uint32_t i = 0; i < total; ++i) {
        const float t = total > 1 ? float(i) / float(total - 1) : 0;
        const Vec3 p = at(i);
        const Vec3 before = i > 0 ? at(i - 1) : (l.loop ? at(n - 1) : p);
        const Vec3 after = i + 1 < total ? at(i + 1) : (l.loop ? at(1) : p);
        Vec3 tangent = after - before;
        if (glm::length(tangent) < 1e-6f) tangent = cam.forward;
        Vec3 side = glm::cross(glm::normalize(tangent), cam.position - p);
        if (glm::length(side) < 1e-6f) side = cam.up;
        side = glm::normalize(side) * (fw::lerp(l.startWidth, l.endWidth, t) * 0.5f);
        const Color c = fw::lerp(l.startColor, l.endColor, t);
        if (i > 0) {
          const Vec3 left = p - side, right = p + side;
          for (auto [q, col] :
               {std::pair{prevL, prevC}, {prevR, prevC}, {right, c}, {prevL, prevC}, {right, c}, {left, c}}) {
            sprites_.push_back({q, Vec2(0.5f), col});
          }
        }
        prevL = p - side;
        prevR = p + side;
        prevC = c;
      }
      ranges_.push_back({first, uint32_t(sprites_.size()) - first, nullptr});
    }
    if (!additivePass) {
      for (const TextDraw& t : f.texts) {
        if (!seen(cam, t.layer)) continue;
        const uint32_t first = uint32_t(sprites_.size());
        for (const GlyphQuad& g : *t.glyphs) {
          const Vec2 corner[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
          const Vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
          Vec3 world[4];
          for (int k = 0; k < 4; ++k) {
            world[k] = t.faceCamera
                           ? t.position + cam.right * (corner[k].x * t.scale.x) + cam.up * (corner[k].y * t.scale.y)
                           : Vec3(t.model * Vec4(corner[k], 0, 1));
          }
          for (int k : {0, 1, 2, 0, 2, 3}) sprites_.push_back({world[k], uv[k], t.color});
        }
        ranges_.push_back({first, uint32_t(sprites_.size()) - first, &t.atlas});
      }
    }
    if (sprites_.empty()) return;
    GlProgram& p = dev_->spriteProgram;
    gl_.UseProgram(p.id);
    gl_.UniformMatrix4fv(p.loc("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    setFog(p, f, cam);
    gl_.Uniform1i(p.loc("uTexture"), 0);
    gl_.Uniform1i(p.loc("uAdditive"), additivePass ? 1 : 0);
    gl_.Uniform1f(p.loc("uGlow"), additiveGain_);
    gl_.Enable(GL_BLEND);
    if (additivePass) {
      gl_.BlendFunc(GL_ONE, GL_ONE);
    } else {
      gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.BindVertexArray(spriteVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    stream(sprites_.data(), sprites_.size() * sizeof(SpriteVertex));
    gl_.ActiveTexture(GL_TEXTURE0);
    for (const SpriteRange& r : ranges_) {
      gl_.BindTexture(GL_TEXTURE_2D, dev_->upload(r.texture ? *r.texture : Texture::white()));
      gl_.DrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
      ++stats.drawCalls;
    }
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
  }

  void drawParticles(const FrameData& f, const CameraView& cam, const Mat4& viewProj, RenderStats& stats) {
    if (f.particleBatches.empty()) return;
    GlProgram& p = dev_->particleProgram;
    gl_.UseProgram(p.id);
    // The lights too: lit smoke shows what bursts and lamps near it shine.
    setCameraUniforms(p, f, viewProj, cam);
    gl_.Uniform3f(p.loc("uRight"), cam.right.x, cam.right.y, cam.right.z);
    gl_.Uniform3f(p.loc("uUp"), cam.up.x, cam.up.y, cam.up.z);
    gl_.BindVertexArray(particleVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    if (uploadedParticles_ != &f.particles || uploadedFrame_ != frames_) {
      stream(f.particles.data(), f.particles.size() * sizeof(ParticleInstance));
      uploadedParticles_ = &f.particles;
      uploadedFrame_ = frames_;
    }
    gl_.Enable(GL_BLEND);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.ActiveTexture(GL_TEXTURE0);
    for (ParticleBlend pass : {ParticleBlend::Alpha, ParticleBlend::Additive}) {
      if (pass == ParticleBlend::Additive) {
        gl_.BlendFunc(GL_ONE, GL_ONE);
      } else {
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      gl_.Uniform1i(p.loc("uAdditive"), pass == ParticleBlend::Additive ? 1 : 0);
      for (const ParticleRange& b : f.particleBatches) {
        if (b.blend != pass || !seen(cam, b.layer) || b.count == 0) continue;
        gl_.Uniform1i(p.loc("uUseTexture"), b.texture ? 1 : 0);
        gl_.Uniform1i(p.loc("uLit"), b.lit && pass == ParticleBlend::Alpha ? 1 : 0);
        gl_.BindTexture(GL_TEXTURE_2D, dev_->upload(b.texture ? b.texture : Texture::white()));
        // Point the instance attributes at this batch's first particle.
        const size_t base = size_t(b.first) * sizeof(ParticleInstance);
        const GLsizei pi = sizeof(ParticleInstance);
        attrib(1, 4, pi, base + offsetof(ParticleInstance, positionSize));
        attrib(2, 4, pi, base + offsetof(ParticleInstance, color));
        attrib(3, 1, pi, base + offsetof(ParticleInstance, rotation));
        gl_.DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(b.count));
        ++stats.drawCalls;
        ++stats.particleDrawCalls;
      }
    }
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
  }

  // A run of vertices in sprites_ with one texture. The pointer is borrowed for the current call,
  // and null means plain white.
  struct SpriteRange {
    uint32_t first, count;
    const std::shared_ptr<const Texture>* texture;
  };

  std::shared_ptr<GlDevice> dev_;
  GlApi& gl_;
  glm::ivec2 size_;
  bool followsWindow_;
  glm::ivec2 target_{0};
  GLuint fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
  GLuint spriteVao_ = 0, spriteVbo_ = 0, screenVao_ = 0, screenVbo_ = 0;
  GLuint particleVao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0, starVao_ = 0, starVbo_ = 0, emptyVao_ = 0;
  int starCount_ = -1, starSeed_ = 0;
  uint64_t frames_ = 0;
  const void* uploadedParticles_ = nullptr;
  uint64_t uploadedFrame_ = ~0ull;
  GLuint meshInstanceVbo_ = 0;
  MeshBatcher batcher_;
  bool bloomOn_ = true;
  mutable bool bloomFailed_ = false;
  mutable std::unique_ptr<BloomPass> bloom_;
  float additiveGain_ = 1.0f;
  // Members rather than locals so that their memory is reused from call to call.
  std::vector<SpriteVertex> sprites_;
  std::vector<SpriteRange> ranges_;
};

}  // namespace

std::unique_ptr<RenderBackend> makeOffscreenBackend(glm::ivec2 size, GlFlavour flavour, std::string& error) {
  auto device = GlDevice::shared(flavour, error);
  if (!device) return nullptr;
  return std::make_unique<GlRenderer>(std::move(device), size, false);
}

// The 1 by 1 size is a filler: with followsWindow set, size() asks the window instead.
std::unique_ptr<RenderBackend> makeWindowBackend(std::shared_ptr<GlDevice> device) {
  return std::make_unique<GlRenderer>(std::move(device), glm::ivec2(1), true);
}

}  // namespace fw
