// The visibility culling: the visible set of N spheres spread over a city
// (300 m x 300 m) from a street-level camera, through the grid and by
// testing every sphere; and a synthetic city's frame (blocks of buildings
// with lit windows, kerbs, lamps, trees) looking down its longest street,
// with the culler, with each camera testing every renderer, and with no
// culling: counters give the draw calls, triangles and copies drawn, and
// the renderer's CPU time to gather and batch the frame (null backend).
#include <benchmark/benchmark.h>

#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Json.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSystem.h"
#include "packages/culling/CullDistance.h"
#include "packages/culling/VisibilityCulling.h"

namespace {

using namespace fw;

struct Spheres {
  std::vector<Vec3> centres;
  std::vector<float> radii;
};

// Most are small things (props, windows, kerbs) seen up to 60 m; one in
// four is a building or a lamp, seen as far as the camera sees.
Spheres spread(int n) {
  Random rng{3};
  Spheres s;
  for (int i = 0; i < n; ++i) {
    s.centres.push_back({rng.range(-150.0f, 150.0f), rng.range(0.0f, 12.0f), rng.range(-150.0f, 150.0f)});
    s.radii.push_back(rng.range(0.3f, 3.0f));
  }
  return s;
}
float distanceOf(size_t i) { return i % 4 ? 60.0f : 0.0f; }

// From the middle of the city down a street.
Frustum streetView(Vec3& eye) {
  eye = Vec3(0, 1.7f, 0);
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.05f, 400.0f);
  return Frustum(proj * glm::lookAtLH(eye, eye + Vec3(0.2f, 0, 1), Vec3(0, 1, 0)));
}

void GridVisibleSet(benchmark::State& state) {
  const Spheres s = spread(int(state.range(0)));
  CullingGrid grid(16);
  for (size_t i = 0; i < s.centres.size(); ++i) grid.add(s.centres[i], s.radii[i], distanceOf(i), uint32_t(i));
  Vec3 eye;
  const Frustum f = streetView(eye);
  std::vector<uint32_t> out;
  for (auto _ : state) {
    out.clear();
    grid.query(f, eye, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["visible"] = double(out.size());
}
BENCHMARK(GridVisibleSet)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BruteForceVisibleSet(benchmark::State& state) {
  const Spheres s = spread(int(state.range(0)));
  Vec3 eye;
  const Frustum f = streetView(eye);
  std::vector<uint32_t> out;
  for (auto _ : state) {
    out.clear();
    for (size_t i = 0; i < s.centres.size(); ++i) {
      const float d = distanceOf(i);
      if (d > 0 && glm::length(s.centres[i] - eye) > d + s.radii[i]) continue;
      if (f.sees(s.centres[i], s.radii[i])) out.push_back(uint32_t(i));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["visible"] = double(out.size());
}
BENCHMARK(BruteForceVisibleSet)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// Following moving objects: each frame 200 of 10,000 spheres move.
void GridMovesAndQuery(benchmark::State& state) {
  const Spheres s = spread(10000);
  CullingGrid grid(16);
  std::vector<CullingGrid::Id> ids;
  for (size_t i = 0; i < s.centres.size(); ++i)
    ids.push_back(grid.add(s.centres[i], s.radii[i], distanceOf(i), uint32_t(i)));
  Vec3 eye;
  const Frustum f = streetView(eye);
  std::vector<uint32_t> out;
  float t = 0;
  for (auto _ : state) {
    t += 0.1f;
    for (size_t k = 0; k < 200; ++k) {
      const size_t i = (k * 50 + size_t(t * 10)) % ids.size();
      grid.move(ids[i], s.centres[i] + Vec3(std::sin(t) * 5, 0, std::cos(t) * 5), s.radii[i]);
    }
    out.clear();
    grid.query(f, eye, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(GridMovesAndQuery)->Unit(benchmark::kMicrosecond);

// A city of blocks along a grid of streets 12 m wide; the longest street
// runs along z at x = 0.
std::unique_ptr<World> city(const char* culling) {
  auto w = std::make_unique<World>(
      WorldOptions{.launch = {{"render", "null"}, {"resolution", "1280x720"}, {"culling", culling}}});
  World::Scope scope(*w);
  w->system<RenderSystem>().setCountingDraws(true);
  w->createObject("Culling").addComponent<VisibilityCulling>().maxDistance = 250;
  auto& camObj = w->createObject("Cam");
  camObj.transform().setPosition({0, 1.7f, -145});
  auto& cam = camObj.addComponent<Camera>();
  cam.farClipPlane = 400;
  cam.nearClipPlane = 0.05f;
  VisibilityCulling::Instance()->AddCamera(cam);
  w->createObject("Moon").addComponent<DirectionalLight>();

  const auto wall = Mesh::fromRecipe(Json::parse(R"({"shape": "box", "size": [14, 9, 14]})"));
  const auto tower = Mesh::fromRecipe(Json::parse(R"({"shape": "box", "size": [10, 24, 10]})"));
  const auto window = Mesh::fromRecipe(Json::parse(R"({"shape": "box", "size": [1.2, 1.4, 0.05]})"));
  const auto kerb = Mesh::fromRecipe(Json::parse(R"({"shape": "box", "size": [2, 0.15, 0.3]})"));
  const auto pole = Mesh::fromRecipe(Json::parse(R"({"shape": "cylinder", "radius": 0.08, "height": 4})"));
  const auto lamp = Mesh::fromRecipe(Json::parse(R"({"shape": "sphere", "radius": 0.25})"));
  const auto trunk = Mesh::fromRecipe(Json::parse(R"({"shape": "cylinder", "radius": 0.2, "height": 2})"));
  const auto crown = Mesh::fromRecipe(Json::parse(R"({"shape": "cone", "radius": 1.4, "height": 3.5})"));
  const auto ground = Mesh::plane({320, 320});
  auto add = [&](const std::shared_ptr<const Mesh>& mesh, Vec3 at, Color c, SceneObject* parent = nullptr) {
    auto& o = w->createObject("Part", parent);
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    r.color = c;
    return &o;
  };
  add(ground, {0, 0, 0}, {0.2f, 0.2f, 0.22f, 1});
  auto& props = w->createObject("Props");
  props.addComponent<CullDistance>().maxDistance = 80;
  Random rng{11};
  for (int bx = -6; bx < 6; ++bx) {
    for (int bz = -6; bz < 6; ++bz) {
      // A block of 26 m with streets of 12 m between blocks.
      const Vec3 c(float(bx) * 26 + 13, 0, float(bz) * 26 + 13);
      const bool high = rng.range(0, 4) == 0;
      add(high ? tower : wall, c + Vec3(0, high ? 12 : 4.5f, 0), {0.6f, 0.55f, 0.5f, 1});
      for (int k = 0; k < 12; ++k) {
        const float x = -6 + float(k % 6) * 2.4f, y = 2 + float(k / 6) * 3;
        add(window, c + Vec3(x, y, -7.05f), {1, 0.85f, 0.45f, 1}, &props);
        add(window, c + Vec3(x, y, 7.05f), {1, 0.85f, 0.45f, 1}, &props);
      }
      for (int k = 0; k < 10; ++k) add(kerb, c + Vec3(-9 + float(k) * 2, 0.07f, -8.5f), {0.5f, 0.5f, 0.5f, 1}, &props);
      auto* post = add(pole, c + Vec3(-9, 2, -9), {0.1f, 0.1f, 0.1f, 1});
      add(lamp, c + Vec3(-9, 4.1f, -9), {1, 0.9f, 0.6f, 1});
      post->addComponent<PointLight>().range = 9;
      if ((bx + bz) % 3 == 0) {
        add(trunk, c + Vec3(9, 1, 9), {0.3f, 0.2f, 0.1f, 1}, &props);
        add(crown, c + Vec3(9, 3.5f, 9), {0.1f, 0.35f, 0.15f, 1}, &props);
      }
    }
  }
  return w;
}

void CityFrame(benchmark::State& state, const char* culling) {
  auto w = city(culling);
  auto& r = w->system<RenderSystem>();
  double cpu = 0;
  for (auto _ : state) {
    w->step(1.0 / 60);
    cpu += r.stats().cpuMilliseconds;
  }
  const RenderStats& s = r.stats();
  state.counters["draw_calls"] = s.meshDrawCalls;
  state.counters["triangles"] = double(s.triangles);
  state.counters["copies"] = s.meshes;
  state.counters["renderers"] = s.renderers;
  state.counters["cpu_ms"] = cpu / double(state.iterations());
}
BENCHMARK_CAPTURE(CityFrame, culled, "on")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CityFrame, frustum_only, "frustum")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CityFrame, not_culled, "off")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
