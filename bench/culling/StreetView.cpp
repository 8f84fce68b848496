// fw-street-view: a scene's frame seen from a street, with the scene's
// culler, with each camera testing every renderer, and with no culling:
// draw calls, mesh batches, copies and triangles per frame, the renderer's
// CPU time, and a screenshot of each when drawing offscreen.
//
//   fw-street-view [--scene Kota] [--from -30,1.7,-148] [--yaw 0] [--pitch 0]
//                  [--render null|offscreen] [--frames 60] [--shots DIR]
//                  [--max-distance M]
//
// The default view looks north down the street along the city square.
// --max-distance sets the scene culler's distance for everything without a
// CullDistance of its own (what a scene designer would try).
// With --render offscreen (run it under xvfb-run) the GL path draws and
// counts every call; with null the mesh batches it would draw are counted.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/net/OfflinePlay.h"
#include "packages/culling/VisibilityCulling.h"

namespace {

struct Options {
  std::string scene = "Kota";
  fw::Vec3 from{-30, 1.7f, -148};
  float yaw = 0, pitch = 0;
  std::string render = "null";
  int frames = 60;
  std::string shots;
  float maxDistance = -1;  // < 0: the scene's own
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--scene") {
      o.scene = v;
    } else if (a == "--from") {
      if (std::sscanf(v.c_str(), "%f,%f,%f", &o.from.x, &o.from.y, &o.from.z) != 3) return false;
    } else if (a == "--yaw") {
      o.yaw = std::stof(v);
    } else if (a == "--pitch") {
      o.pitch = std::stof(v);
    } else if (a == "--render") {
      o.render = v;
    } else if (a == "--frames") {
      o.frames = std::max(1, std::stoi(v));
    } else if (a == "--shots") {
      o.shots = v;
    } else if (a == "--max-distance") {
      o.maxDistance = std::stof(v);
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

template <class T>
T median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: fw-street-view [--scene NAME] [--from X,Y,Z] [--yaw DEG] [--pitch DEG] "
                 "[--render null|offscreen] [--frames N] [--shots DIR] [--max-distance M]\n");
    return 2;
  }
  fw::World world(fw::WorldOptions{.headless = true, .name = "street", .launch = {{"render", o.render}}});
  fw::World::Scope scope(world);
  world.system<fw::AudioSystem>();
  world.system<fw::UiSystem>();
  fw::RenderSystem& render = world.system<fw::RenderSystem>();
  render.setCountingDraws(true);
  fw::startOfflineRoom(world);
  world.loadScene(o.scene);
  for (int i = 0; i < 30; ++i) world.step(1.0 / 60);

  // Our own camera in place of the player's, handed to the culler the same way.
  for (fw::Camera* c : world.findAll<fw::Camera>()) c->setEnabled(false);
  auto& eye = world.createObject("StreetCam");
  eye.transform().setPosition(o.from);
  eye.transform().setEulerAngles({o.pitch, o.yaw, 0});
  auto& cam = eye.addComponent<fw::Camera>();
  cam.nearClipPlane = 0.05f;
  cam.farClipPlane = 400;
  fw::VisibilityCulling& culling = fw::VisibilityCulling::InstanceOrNew(world);
  if (o.maxDistance >= 0) {
    // Read when renderers are listed: list them again.
    culling.maxDistance = o.maxDistance;
    culling.setEnabled(false);
    culling.setEnabled(true);
  }
  culling.AddCamera(cam);

  std::printf("%s from (%.1f, %.1f, %.1f) yaw %.0f pitch %.0f, render %s, %d mesh renderers\n", o.scene.c_str(),
              o.from.x, o.from.y, o.from.z, o.yaw, o.pitch, o.render.c_str(), int(render.renderers().size()));
  std::printf("%-8s %10s %12s %8s %10s %8s\n", "culling", "draw calls", "mesh batches", "copies", "triangles",
              "cpu ms");
  const std::pair<const char*, fw::CullingMode> modes[] = {
      {"on", fw::CullingMode::On}, {"frustum", fw::CullingMode::FrustumOnly}, {"off", fw::CullingMode::Off}};
  for (const auto& [name, mode] : modes) {
    render.setCulling(mode);
    std::vector<int> calls, batches, copies;
    std::vector<long long> triangles;
    std::vector<double> cpu;
    for (int i = 0; i < o.frames; ++i) {
      world.step(1.0 / 60);
      const fw::RenderStats& s = render.stats();
      calls.push_back(s.drawCalls);
      batches.push_back(s.meshDrawCalls);
      copies.push_back(s.meshes);
      triangles.push_back(s.triangles);
      cpu.push_back(s.cpuMilliseconds);
    }
    std::printf("%-8s %10d %12d %8d %10lld %8.2f\n", name, median(calls), median(batches), median(copies),
                median(triangles), median(cpu));
    if (!o.shots.empty() && render.drawsPixels()) {
      std::string error;
      const std::string file = o.shots + "/street_" + name + ".png";
      if (!render.saveScreenshot(file, error)) std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    }
  }
  return 0;
}
