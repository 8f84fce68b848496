/*
 * Internal to the renderer: the one GL context of the program (a hidden
 * window for offscreen drawing, or the game window), its entry points, the
 * shader programs (one source for both kinds of context) and the uploads of meshes and textures, which every
 * world's renderer shares.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlApi.h"
#include "engine/render/GlFlavour.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

struct SDL_Window;

namespace fw {

class GlProgram {
 public:
  GLuint id = 0;
  GLint loc(const char* name);

 private:
  friend class GlDevice;
  GlApi* gl_ = nullptr;
  std::unordered_map<const char*, GLint> locations_;
};

// Mesh vertex attributes 3..11 come per copy (see the mesh shader).
inline constexpr GLuint kFirstInstanceAttribute = 3, kLastInstanceAttribute = 11;

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  std::weak_ptr<const Texture> source;
  GLuint id = 0;
};

class GlDevice {
 public:
  // The existing device (whatever kind of context it has), or a new one on
  // a hidden window; null with the reason when no GL context can start (no
  // display).
  static std::shared_ptr<GlDevice> shared(GlFlavour flavour, std::string& error);
  // A device on a new visible window; fails when another device exists.
  static std::shared_ptr<GlDevice> withWindow(const char* title, int width, int height, bool resizable,
                                              GlFlavour flavour, std::string& error);
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  GlApi gl;
  GlProgram meshProgram, meshGlowProgram, skyProgram, starProgram, spriteProgram, particleProgram, screenProgram;

  SDL_Window* window() const { return window_; }
  // True on an OpenGL ES context.
  bool es() const { return es_; }
  // "OpenGL ES 3.2 Mesa ..." or "OpenGL 4.5 (Core Profile) Mesa ...".
  const std::string& version() const { return version_; }
  // Whether colour targets with half floats can be drawn into.
  bool halfFloatTargets() const { return halfFloatTargets_; }
  bool visible() const { return visible_; }
  void makeCurrent();

  const GpuMesh& upload(const std::shared_ptr<const Mesh>& mesh);
  GLuint upload(const std::shared_ptr<const Texture>& texture);
  // Drops uploads whose mesh or texture is gone.
  void collectGarbage();
  // Compiles and links one program from GLSL ES 3.00 sources.
  bool build(GlProgram& p, const char* vertex, const char* fragment, std::string& error);

 private:
  GlDevice() = default;
  static std::shared_ptr<GlDevice> open(const char* title, int width, int height, unsigned windowFlags, GlFlavour flavour,
                                        std::string& error);
  bool start(std::string& error);
  bool hasExtension(const char* name);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool visible_ = false;
  bool es_ = false;
  bool halfFloatTargets_ = false;
  std::string version_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::vector<uint8_t> mipScratch_[2];  // the mipmap levels being made
};

}  // namespace fw
