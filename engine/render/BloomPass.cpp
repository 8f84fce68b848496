#include "engine/render/BloomPass.h"

#include <algorithm>

#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"

namespace fw {

namespace {

// Sizes: half of the frame first, then halving down to this many levels.
constexpr int kLevels = 5;
// Light below this (the largest channel) does not glow; where the scene
// target is 8-bit, bright parts of the display range glow instead.
constexpr float kThresholdHigh = 1.0f, kThresholdLow = 0.8f;
constexpr float kStrength = 3.0f, kWiderWeight = 1.5f;

const char* const kQuadVertex = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Half the size of its source: four filtered taps cover a 4x4 block, so a
// spark of one pixel is never lost between texels. From the scene it keeps
// only light above uThreshold (0 further down the chain keeps everything).
const char* const kDownFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
vec3 bright(vec3 c) {
  float m = max(c.r, max(c.g, c.b));
  return c * (max(m - uThreshold, 0.0) / max(m, 0.0001));
}
void main() {
  vec3 c = bright(texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb);
  c += bright(texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb);
  c += bright(texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb);
  c += bright(texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb);
  fragColor = vec4(c * 0.25, 1.0);
}
)";

// A 9-tap Gaussian along uStep in five filtered taps.
const char* const kBlurFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;
void main() {
  vec3 c = texture(uSource, vUv).rgb * 0.2270270;
  c += texture(uSource, vUv + uStep * 1.3846154).rgb * 0.3162162;
  c += texture(uSource, vUv - uStep * 1.3846154).rgb * 0.3162162;
  c += texture(uSource, vUv + uStep * 3.2307692).rgb * 0.0702703;
  c += texture(uSource, vUv - uStep * 3.2307692).rgb * 0.0702703;
  fragColor = vec4(c, 1.0);
}
)";

// Added onto the next larger level (blending adds), the wider a little
// stronger, so a bright burst lights a wide patch of sky.
const char* const kUpFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform float uWeight;
void main() {
  fragColor = vec4(texture(uSource, vUv).rgb * uWeight, 1.0);
}
)";

const char* const kCompositeFragment = R"(
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uGlow;
uniform float uStrength;
void main() {
  vec3 c = texture(uScene, vUv).rgb + texture(uGlow, vUv).rgb * uStrength;
  // The display range as it is; above it, toward white.
  float m = max(c.r, max(c.g, c.b));
  if (m > 1.0) c = mix(c / m, vec3(1.0), 1.0 - exp(-0.15 * (m - 1.0)));
  fragColor = vec4(c, 1.0);
}
)";

}  // namespace

struct BloomPass::Programs {
  GlProgram down, blur, up, composite;
};

BloomPass::BloomPass(std::shared_ptr<GlDevice> device) : dev_(std::move(device)), programs_(new Programs) {
  GlDevice& d = *dev_;
  Programs& p = *programs_;
  if (!d.build(p.down, kQuadVertex, kDownFragment, error_) ||
      !d.build(p.blur, kQuadVertex, kBlurFragment, error_) || !d.build(p.up, kQuadVertex, kUpFragment, error_) ||
      !d.build(p.composite, kQuadVertex, kCompositeFragment, error_)) {
    if (error_.empty()) error_ = "the glow's shaders do not build";
  }
  d.gl.GenVertexArrays(1, &emptyVao_);
}

BloomPass::~BloomPass() {
  dev_->makeCurrent();
  release();
  GlApi& gl = dev_->gl;
  gl.DeleteVertexArrays(1, &emptyVao_);
  for (GlProgram* p : {&programs_->down, &programs_->blur, &programs_->up, &programs_->composite}) {
    if (p->id) gl.DeleteProgram(p->id);
  }
}

bool BloomPass::ready(std::string& error) const {
  error = error_;
  return error_.empty();
}

void BloomPass::release() {
  GlApi& gl = dev_->gl;
  const auto drop = [&](unsigned& texture, unsigned& framebuffer) {
    if (framebuffer) gl.DeleteFramebuffers(1, &framebuffer);
    if (texture) gl.DeleteTextures(1, &texture);
    texture = framebuffer = 0;
  };
  drop(sceneTexture_, sceneFramebuffer_);
  for (Level& l : levels_) {
    drop(l.texture, l.framebuffer);
    drop(l.blurTexture, l.blurFramebuffer);
  }
  levels_.clear();
  size_ = glm::ivec2(0);
  depth_ = 0;
}

unsigned BloomPass::makeTexture(glm::ivec2 size, bool highRange) {
  GlApi& gl = dev_->gl;
  GLuint t = 0;
  gl.GenTextures(1, &t);
  gl.BindTexture(GL_TEXTURE_2D, t);
  if (highRange) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, size.x, size.y, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  } else {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

unsigned BloomPass::attach(unsigned texture) {
  GlApi& gl = dev_->gl;
  GLuint f = 0;
  gl.GenFramebuffers(1, &f);
  gl.BindFramebuffer(GL_FRAMEBUFFER, f);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  return f;
}

unsigned BloomPass::sceneTarget(glm::ivec2 size, unsigned depth) {
  size = glm::max(size, glm::ivec2(1));
  if (sceneFramebuffer_ && size == size_ && depth == depth_) return sceneFramebuffer_;
  release();
  GlApi& gl = dev_->gl;
  size_ = size;
  depth_ = depth;
  // Half floats where the context draws into them; else 8 bits.
  highRange_ = dev_->halfFloatTargets();
  for (int attempt = 0; attempt < 2; ++attempt) {
    sceneTexture_ = makeTexture(size, highRange_);
    sceneFramebuffer_ = attach(sceneTexture_);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE || !highRange_) break;
    gl.DeleteFramebuffers(1, &sceneFramebuffer_);
    gl.DeleteTextures(1, &sceneTexture_);
    highRange_ = false;
  }
  glm::ivec2 s = size;
  for (int i = 0; i < kLevels; ++i) {
    s = glm::max(s / 2, glm::ivec2(1));
    Level l;
    l.size = s;
    l.texture = makeTexture(s, highRange_);
    l.framebuffer = attach(l.texture);
    l.blurTexture = makeTexture(s, highRange_);
    l.blurFramebuffer = attach(l.blurTexture);
    levels_.push_back(l);
  }
  return sceneFramebuffer_;
}

void BloomPass::drawQuad(unsigned framebuffer, glm::ivec2 size, RenderStats& stats) {
  GlApi& gl = dev_->gl;
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.Viewport(0, 0, size.x, size.y);
  gl.DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  ++stats.glowDrawCalls;
}

void BloomPass::apply(unsigned output, RenderStats& stats) {
  if (!sceneFramebuffer_ || levels_.empty() || !error_.empty()) return;
  GlApi& gl = dev_->gl;
  Programs& p = *programs_;
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  gl.Disable(GL_SCISSOR_TEST);
  gl.Disable(GL_BLEND);
  gl.DepthMask(GL_FALSE);
  gl.BindVertexArray(emptyVao_);
  gl.ActiveTexture(GL_TEXTURE0);

  const auto texel = [](glm::ivec2 s) { return Vec2(1.0f / float(s.x), 1.0f / float(s.y)); };
  // The bright part, then down the chain.
  gl.UseProgram(p.down.id);
  gl.Uniform1i(p.down.loc("uSource"), 0);
  for (size_t i = 0; i < levels_.size(); ++i) {
    const bool first = i == 0;
    const Vec2 t = texel(first ? size_ : levels_[i - 1].size);
    gl.Uniform2f(p.down.loc("uTexel"), t.x, t.y);
    gl.Uniform1f(p.down.loc("uThreshold"), !first ? 0.0f : highRange_ ? kThresholdHigh : kThresholdLow);
    gl.BindTexture(GL_TEXTURE_2D, first ? sceneTexture_ : levels_[i - 1].texture);
    drawQuad(levels_[i].framebuffer, levels_[i].size, stats);
  }
  // Each level blurred across, then down; the first (half the frame, the
  // dearest) keeps the tight glow of its four taps.
  gl.UseProgram(p.blur.id);
  gl.Uniform1i(p.blur.loc("uSource"), 0);
  for (size_t i = 1; i < levels_.size(); ++i) {
    Level& l = levels_[i];
    const Vec2 t = texel(l.size);
    gl.Uniform2f(p.blur.loc("uStep"), t.x, 0);
    gl.BindTexture(GL_TEXTURE_2D, l.texture);
    drawQuad(l.blurFramebuffer, l.size, stats);
    gl.Uniform2f(p.blur.loc("uStep"), 0, t.y);
    gl.BindTexture(GL_TEXTURE_2D, l.blurTexture);
    drawQuad(l.framebuffer, l.size, stats);
  }
  // Summed back up: the first level ends up holding every level's blur.
  gl.UseProgram(p.up.id);
  gl.Uniform1i(p.up.loc("uSource"), 0);
  gl.Uniform1f(p.up.loc("uWeight"), kWiderWeight);
  gl.Enable(GL_BLEND);
  gl.BlendFunc(GL_ONE, GL_ONE);
  for (size_t i = levels_.size() - 1; i > 0; --i) {
    gl.BindTexture(GL_TEXTURE_2D, levels_[i].texture);
    drawQuad(levels_[i - 1].framebuffer, levels_[i - 1].size, stats);
  }
  gl.Disable(GL_BLEND);
  // Scene and glow, tone mapped, into the output.
  gl.UseProgram(p.composite.id);
  gl.Uniform1i(p.composite.loc("uScene"), 0);
  gl.Uniform1i(p.composite.loc("uGlow"), 1);
  gl.Uniform1f(p.composite.loc("uStrength"), kStrength / float(levels_.size()));
  gl.BindTexture(GL_TEXTURE_2D, sceneTexture_);
  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, levels_[0].texture);
  drawQuad(output, size_, stats);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.DepthMask(GL_TRUE);
  gl.BindVertexArray(0);
}

}  // namespace fw
