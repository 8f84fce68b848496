/*
 * Internal to the renderer: the one GL context of the program (a hidden
 * window for offscreen drawing, or the game window), its entry points, the
 * shader programs and the uploads of meshes and textures, which every
 * world's renderer shares.
 */
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GlApi.h"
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
  // The existing device, or a new one on a hidden window; null with the
  // reason when GL 3.3 cannot start (no display).
  static std::shared_ptr<GlDevice> shared(std::string& error);
  // A device on a new visible window; fails when another device exists.
  static std::shared_ptr<GlDevice> withWindow(const char* title, int width, int height, bool resizable,
                                              std::string& error);
  ~GlDevice();
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  GlApi gl;
  GlProgram meshProgram, skyProgram, starProgram, spriteProgram, particleProgram, screenProgram;

  SDL_Window* window() const { return window_; }
  bool visible() const { return visible_; }
  void makeCurrent();

  const GpuMesh& upload(const std::shared_ptr<const Mesh>& mesh);
  GLuint upload(const std::shared_ptr<const Texture>& texture);
  // Drops uploads whose mesh or texture is gone.
  void collectGarbage();

 private:
  GlDevice() = default;
  bool start(std::string& error);
  bool build(GlProgram& p, const char* vertex, const char* fragment, std::string& error);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool visible_ = false;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
};

}  // namespace fw
