#include "engine/render/GlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/Shaders.h"

namespace fw {

namespace {
// Weak, so it never keeps the device alive; once the last holder lets go, a later call can build a
// new one.
std::weak_ptr<GlDevice> gDevice;

void setContextAttributes(bool es) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

const char* flavourName(bool es) { return es ? "OpenGL ES 3.0" : "GL 3.3 core"; }

// The next smaller mipmap level of RGBA pixels: each texel the mean of the
// 2 × 2 block under it (of the row or column left where a side is 1).
void halveImage(const std::vector<uint8_t>& from, int w, int h, std::vector<uint8_t>& to) {
  const int dw = std::max(w / 2, 1), dh = std::max(h / 2, 1);
  to.resize(size_t(dw) * size_t(dh) * 4);
  for (int y = 0; y < dh; ++y) {
    const uint8_t* r0 = from.data() + size_t(std::min(2 * y, h - 1)) * size_t(w) * 4;
    const uint8_t* r1 = from.data() + size_t(std::min(2 * y + 1, h - 1)) * size_t(w) * 4;
    uint8_t* out = to.data() + size_t(y) * size_t(dw) * 4;
    for (int x = 0; x < dw; ++x) {
      const size_t a = size_t(std::min(2 * x, w - 1)) * 4, b = size_t(std::min(2 * x + 1, w - 1)) * 4;
      for (size_t c = 0; c < 4; ++c) {
        out[size_t(x) * 4 + c] = uint8_t((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
      }
    }
  }
}
}  // namespace

// The cache compares the pointer, not the text, so pass string literals: a reused buffer holding a
// new name would get the old name's location. A result of -1 for an unknown uniform is cached too.
GLint GlProgram::loc(const char* name) {
  const auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  const GLint l = gl_->GetUniformLocation(id, name);
  locations_.emplace(name, l);
  return l;
}

std::shared_ptr<GlDevice> GlDevice::shared(GlFlavour flavour, std::string& error) {
  if (auto d = gDevice.lock()) return d;
  auto d = open("offscreen", 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN, flavour, error);
  if (d) gDevice = d;
  return d;
}

std::shared_ptr<GlDevice> GlDevice::withWindow(const char* title, int width, int height, bool resizable,
                                               GlFlavour flavour, std::string& error) {
  if (!gDevice.expired()) {
    error = "a GL device already exists; open the window before any world draws offscreen";
    return nullptr;
  }
  unsigned flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  auto d = open(title, width, height, flags, flavour, error);
  if (!d) return nullptr;
  d->visible_ = true;
  gDevice = d;
  return d;
}

// Desktop GL first unless ES is asked for; ES where desktop GL is missing.
// Each try gets a window of its own: the pixel format may depend on the kind
// of context.
std::shared_ptr<GlDevice> GlDevice::open(const char* title, int width, int height, unsigned windowFlags,
                                         GlFlavour flavour, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  std::vector<bool> tries;
  if (flavour != GlFlavour::Es) tries.push_back(false);
  if (flavour != GlFlavour::Desktop) tries.push_back(true);
  std::string reasons;
  for (const bool es : tries) {
    std::shared_ptr<GlDevice> d(new GlDevice());
    d->es_ = es;
    setContextAttributes(es);
    const bool hidden = windowFlags & SDL_WINDOW_HIDDEN;
    const int at = hidden ? int(SDL_WINDOWPOS_UNDEFINED) : int(SDL_WINDOWPOS_CENTERED);
    d->window_ = SDL_CreateWindow(title, at, at, width, height, windowFlags);
    if (!d->window_) {
      error = std::string(hidden ? "cannot make a GL window: " : "cannot open a window: ") + SDL_GetError();
      return nullptr;
    }
    std::string why;
    if (d->start(why)) return d;
    reasons += (reasons.empty() ? "" : "; ") + why;
    // The device's destructor gives the video subsystem back; keep it.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  error = reasons;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return nullptr;
}

bool GlDevice::start(std::string& error) {
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string(flavourName(es_)) + " is not available: " + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  std::string missing;
  if (!loadGlApi(gl, missing)) {
    error = "GL functions missing: " + missing;
    return false;
  }
  const auto* v = reinterpret_cast<const char*>(gl.GetString(GL_VERSION));
  version_ = v ? v : "";
  // A desktop request may still be answered with an ES context, and the
  // other way round; the shaders follow what was made.
  es_ = version_.rfind("OpenGL ES", 0) == 0;
  if (!es_ && version_.rfind("OpenGL", 0) != 0) version_ = "OpenGL " + version_;
  halfFloatTargets_ = !es_ || hasExtension("GL_EXT_color_buffer_half_float") ||
                      hasExtension("GL_EXT_color_buffer_float");
  if (!build(meshProgram, shaders::kMeshVertex, shaders::kMeshFragment, error) ||
      !build(meshGlowProgram, shaders::kMeshVertex, shaders::kMeshGlowFragment, error) ||
      !build(skyProgram, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !build(starProgram, shaders::kStarVertex, shaders::kStarFragment, error) ||
      !build(spriteProgram, shaders::kSpriteVertex, shaders::kSpriteFragment, error) ||
      !build(particleProgram, shaders::kParticleVertex, shaders::kParticleFragment, error) ||
      !build(screenProgram, shaders::kScreenVertex, shaders::kScreenFragment, error)) {
    return false;
  }
  return true;
}

bool GlDevice::hasExtension(const char* name) {
  GLint n = 0;
  gl.GetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const auto* e = reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}

GlDevice::~GlDevice() {
  if (context_) {
    makeCurrent();
    for (auto& [k, m] : meshes_) {
      gl.DeleteVertexArrays(1, &m.vao);
      gl.DeleteBuffers(1, &m.vbo);
      gl.DeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, t] : textures_) gl.DeleteTextures(1, &t.id);
    for (GlProgram* p : {&meshProgram, &meshGlowProgram, &skyProgram, &starProgram, &spriteProgram, &particleProgram, &screenProgram}) {
      if (p->id) gl.DeleteProgram(p->id);
    }
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlDevice::makeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

bool GlDevice::build(GlProgram& p, const char* vertex, const char* fragment, std::string& error) {
  p.gl_ = &gl;
  // The sources are GLSL ES 3.00; desktop GL 3.3 reads them as GLSL 3.30.
  const char* prelude = es_ ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                            : "#version 330 core\nprecision highp float;\n";
  const auto compile = [&](GLenum kind, const char* source) -> GLuint {
    const GLuint s = gl.CreateShader(kind);
    const char* parts[2] = {prelude, source};
    gl.ShaderSource(s, 2, parts, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048] = {};
      gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
      error = std::string("shader does not compile: ") + log;
      gl.DeleteShader(s);
      return 0;
    }
    return s;
  };
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
  if (!fs) return gl.DeleteShader(vs), false;
  p.id = gl.CreateProgram();
  gl.AttachShader(p.id, vs);
  gl.AttachShader(p.id, fs);
  gl.LinkProgram(p.id);
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
    error = std::string("shader does not link: ") + log;
    return false;
  }
  return true;
}

// Returns the cached buffers, or fills them on first use. The mesh must not be null. A new mesh
// can land on a dead one's address, so the key alone proves nothing: the weak_ptr must still lead
// to this very mesh, otherwise the old GL names are kept and refilled. The reference stays good
// until collectGarbage() erases the entry.
const GpuMesh& GlDevice::upload(const std::shared_ptr<const Mesh>& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  if (g.vao && g.source.lock() == mesh) return g;
  if (!g.vao) {
    gl.GenVertexArrays(1, &g.vao);
    gl.GenBuffers(1, &g.vbo);
    gl.GenBuffers(1, &g.ibo);
  }
  g.source = mesh;
  gl.BindVertexArray(g.vao);
  gl.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->vertices().size() * sizeof(MeshVertex)), mesh->vertices().data(),
                GL_STATIC_DRAW);
  // The vertex array records this index buffer binding, so it has to be bound while g.vao is. The
  // attribute pointers below likewise capture the vertex buffer bound at that moment.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->indices().size() * sizeof(uint32_t)), mesh->indices().data(),
                GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  gl.EnableVertexAttribArray(0);
  gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  gl.EnableVertexAttribArray(2);
  gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // The per-copy attributes; the backend points them at its instance data.
  for (GLuint i = kFirstInstanceAttribute; i <= kLastInstanceAttribute; ++i) gl.VertexAttribDivisor(i, 1);
  // Unbinds so that a later index buffer binding cannot change this mesh's vertex array.
  gl.BindVertexArray(0);
  g.indexCount = GLsizei(mesh->indices().size());
  return g;
}

GLuint GlDevice::upload(const std::shared_ptr<const Texture>& texture) {
  GpuTexture& t = textures_[texture.get()];
  if (t.id && t.source.lock() == texture) return t.id;
  if (!t.id) gl.GenTextures(1, &t.id);
  t.source = texture;
  gl.BindTexture(GL_TEXTURE_2D, t.id);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                texture->pixels().data());
  const bool linear = texture->filter() == Texture::Filter::Linear;
  // The smaller levels are made here: a software GL makes them far slower.
  if (linear) {
    int level = 0, w = texture->width(), h = texture->height();
    const std::vector<uint8_t>* from = &texture->pixels();
    while (w > 1 || h > 1) {
      halveImage(*from, w, h, mipScratch_[level % 2]);
      from = &mipScratch_[level % 2];
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
      gl.TexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, from->data());
    }
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
  }
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t.id;
}

// Erasing returns the next iterator, so the loop steps forward only when an entry is kept.
void GlDevice::collectGarbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      gl.DeleteVertexArrays(1, &it->second.vao);
      gl.DeleteBuffers(1, &it->second.vbo);
      gl.DeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      gl.DeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace fw
