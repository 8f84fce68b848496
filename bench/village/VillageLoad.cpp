// fw-village-load: the village (or another game scene: --scene Kota), played
// alone, with N fireworks lit at once on its square. Reports the time from
// start to the scene's first frame, CPU milliseconds per frame while they
// burn (median and worst), the wall time per frame, draw calls and
// triangles per frame, and the peak memory of the process.
//
//   fw-village-load [--scene SampleScene] [--fireworks 50] [--seconds 10]
//                   [--render null|offscreen] [--resolution 1280x720]
//                   [--kinds all|shells|TEMPLATE] [--gl desktop|es] [--bloom on|off|both]
//                   [--screenshot FILE] [--shot-at SECONDS] [--look-up DEGREES]
//
// With --render offscreen (needs a display: run it under xvfb-run) every
// frame is drawn at the given resolution as the window would draw it, seen
// by the local player from where it spawns. bench/village/compare_scenes.py
// runs it for the village and the city in turn and prints the ratios.
// --kinds shells lights only rockets (aerial shells), --kinds NAME only
// fireworks of that template (one kind's look, e.g. --kinds RoketBiru). --bloom both switches
// the glow on and off frame by frame and reports each half's frame times
// apart, from the same run; drawn frames then wait for the GPU (the frame is
// read back) so the times hold what the GPU did. --screenshot writes the
// frame with the most particles, or with --shot-at the frame that many
// seconds after the fireworks are lit. --look-up turns the player's view up by
// that much once the items settle (where the shells burst).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/net/OfflinePlay.h"
#include "game/player/Controller.h"
#include "service/engine/NetworkingService.h"

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct Options {
  std::string scene = "SampleScene";
  int fireworks = 50;
  double seconds = 10;
  std::string render = "null";
  std::string resolution = "1280x720";
  std::string kinds = "all";
  std::string gl;
  std::string bloom = "on";
  std::string screenshot;
  double shotAt = -1;
  float lookUp = 0;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const std::string v = argv[++i];
    if (a == "--scene") {
      o.scene = v;
    } else if (a == "--fireworks") {
      o.fireworks = std::stoi(v);
    } else if (a == "--seconds") {
      o.seconds = std::stod(v);
    } else if (a == "--render") {
      o.render = v;
    } else if (a == "--resolution") {
      o.resolution = v;
    } else if (a == "--kinds" && !v.empty()) {
      o.kinds = v;
    } else if (a == "--gl" && (v == "desktop" || v == "es")) {
      o.gl = v;
    } else if (a == "--bloom" && (v == "on" || v == "off" || v == "both")) {
      o.bloom = v;
    } else if (a == "--look-up") {
      o.lookUp = std::stof(v);
    } else if (a == "--screenshot") {
      o.screenshot = v;
    } else if (a == "--shot-at") {
      o.shotAt = std::stod(v);
    } else {
      return false;
    }
  }
  return o.fireworks >= 0 && o.seconds > 0;
}

// Every kind the village's items throw or launch.
const char* const kKinds[] = {
    "petasandefaultVariant", "fireworklemparVariant", "petasanasapbiruVariant", "PetasanRenteng", "RoketMerah",
    "RoketPasKembang",       "RoketPelangi",          "RoketBeracap",           "RoketBomBanyak"};
// Every rocket kind: shells that climb and burst, ten of them each a kind of its own.
const char* const kShells[] = {"RoketMerah",  "RoketPasKembang", "RoketPelangi", "RoketBeracap", "RoketBomBanyak",
                               "RoketBiru",   "RoketHijau",      "RoketEmas",    "RoketPerak",   "RoketUngu",
                               "RoketGanda",  "RoketKrisan",     "RoketRaksasa"};

struct Series {
  std::vector<double> cpu, wall;
};

}  // namespace

int main(int argc, char** argv) {
  const auto start = Clock::now();
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: fw-village-load [--scene NAME] [--fireworks N] [--seconds S] [--render null|offscreen] "
                 "[--resolution WxH] [--kinds all|shells|TEMPLATE] [--gl desktop|es] [--bloom on|off|both] "
                 "[--screenshot FILE] [--shot-at SECONDS] [--look-up DEGREES]\n");
    return 2;
  }
  std::map<std::string, std::string> launch = {{"render", o.render}, {"resolution", o.resolution}};
  if (!o.gl.empty()) launch["gl"] = o.gl;
  if (o.bloom == "off") launch["bloom"] = "off";
  fw::World world(fw::WorldOptions{.headless = true, .name = o.scene, .launch = launch});
  fw::World::Scope scope(world);
  world.system<fw::AudioSystem>();
  world.system<fw::UiSystem>();
  world.system<fw::RenderSystem>();
  fw::startOfflineRoom(world);
  world.loadScene(o.scene);
  const double dt = 1.0 / 60;
  world.step(dt);
  const double startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  for (int i = 0; i < 119; ++i) world.step(dt);  // the items settle
  if (o.lookUp != 0) {
    if (fw::Controller* me = fw::Controller::Instance()) me->setLookAngles(me->horizontalAngle(), -o.lookUp);
  }

  // A ring of fireworks on the square (the village's and the city's both
  // hold it), all lit in the same frame by a flame.
  fw::NetworkingService& net = fw::NetworkingService::of(world);
  fw::SceneObject& flame = world.createObject("Flame");
  flame.setTag("tebakanbakar");
  std::vector<fw::Ref<fw::SceneObject>> lit;
  for (int i = 0; i < o.fireworks; ++i) {
    const float a = 6.2831853f * float(i) / float(std::max(1, o.fireworks));
    const float r = 3.0f + float(i % 3);
    const char* kind = o.kinds == "shells" ? kShells[size_t(i) % std::size(kShells)]
                       : o.kinds == "all"  ? kKinds[size_t(i) % std::size(kKinds)]
                                           : o.kinds.c_str();
    const fw::Vec3 at(std::cos(a) * r, 0.3f, 6 + std::sin(a) * r);
    const fw::Quat up = fw::eulerToRotation(fw::Vec3(-90, 0, 0));
    // Each player lights the crossette rocket on their own; the rest are networked.
    fw::SceneObject* f =
        std::strcmp(kind, "RoketBeracap") == 0 ? &world.instantiate(kind, at, up) : net.instantiate(kind, at, up);
    if (!f) {
      std::fprintf(stderr, "fw-village-load: cannot make \"%s\"\n", kind);
      return 1;
    }
    lit.emplace_back(f);
  }
  world.step(dt);
  for (const auto& f : lit) {
    if (!f) continue;
    std::vector<fw::Component*> parts;
    for (const auto& c : f->components()) parts.push_back(c.get());
    for (fw::Component* c : parts) c->onParticleHit(flame);
  }

  int bursts = 0;
  world.trace().addListener([&](const fw::EventTrace::Fields& line) {
    if (line.value("ev", "") == "created" && line.value("name", "").find("Explosion") == 0) ++bursts;
    if (line.value("ev", "") == "created" && line.value("name", "").find("Eff_FireWorks") == 0) ++bursts;
  });
  std::vector<double> cpu, wall, draws, triangles;
  fw::RenderStats worstDraws;  // the frame with the most draw calls
  Series withGlow, withoutGlow;
  auto& render = world.system<fw::RenderSystem>();
  const bool both = o.bloom == "both";
  std::vector<uint8_t> pixels, shot;
  int width = 0, height = 0, mostParticles = -1;
  const int frames = int(o.seconds / dt);
  for (int i = 0; i < frames; ++i) {
    if (both) render.setBloom(i % 2 == 0);
    const double c0 = threadCpuMs();
    const auto w0 = Clock::now();
    world.step(dt);
    if (both) render.readPixels(pixels, width, height);
    const double c = threadCpuMs() - c0;
    const double w = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();
    cpu.push_back(c);
    wall.push_back(w);
    Series& half = i % 2 == 0 ? withGlow : withoutGlow;
    half.cpu.push_back(c);
    half.wall.push_back(w);
    draws.push_back(render.stats().drawCalls);
    if (render.stats().drawCalls > worstDraws.drawCalls) worstDraws = render.stats();
    triangles.push_back(render.stats().triangles);
    const bool due = o.shotAt >= 0 ? i == int(o.shotAt / dt) : render.stats().particles > mostParticles;
    if (!o.screenshot.empty() && due && render.bloomDrawn() == (o.bloom != "off")) {
      mostParticles = render.stats().particles;
      if (!both) render.readPixels(pixels, width, height);
      shot = pixels;
    }
  }
  int left = 0;
  for (const auto& f : lit) left += bool(f);
  std::printf("scene %s, fireworks %d (%s), render %s %s (%s), bloom %s, %d frames\n", o.scene.c_str(), o.fireworks,
              o.kinds.c_str(), o.render.c_str(), o.resolution.c_str(), render.graphicsApi().c_str(), o.bloom.c_str(),
              frames);
  std::printf("start to first frame: %.0f ms\n", startMs);
  std::printf("cpu per frame: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", percentile(cpu, 0.5),
              percentile(cpu, 0.99), percentile(cpu, 1.0));
  std::printf("wall per frame: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", percentile(wall, 0.5),
              percentile(wall, 0.99), percentile(wall, 1.0));
  std::printf("draw calls per frame: median %.0f, worst %.0f; triangles: median %.0f, worst %.0f\n",
              percentile(draws, 0.5), percentile(draws, 1.0), percentile(triangles, 0.5), percentile(triangles, 1.0));
  const fw::RenderStats& w = worstDraws;
  std::printf("worst frame's draw calls: meshes %d, particles %d, glow %d, 2D %d, other %d\n", w.meshDrawCalls,
              w.particleDrawCalls, w.glowDrawCalls, w.overlayDrawCalls,
              w.drawCalls - w.meshDrawCalls - w.particleDrawCalls - w.glowDrawCalls - w.overlayDrawCalls);
  if (both) {
    for (const auto& [name, half] : {std::pair{"with the glow", &withGlow}, {"without it", &withoutGlow}}) {
      std::printf("%s: wall per frame median %.2f ms, p99 %.2f ms; cpu median %.2f ms\n", name,
                  percentile(half->wall, 0.5), percentile(half->wall, 0.99), percentile(half->cpu, 0.5));
    }
  }
  std::printf("peak memory: %.1f MB; bursts %d; fireworks still there at the end: %d\n", peakMegabytes(), bursts, left);
  if (!o.screenshot.empty()) {
    std::string error;
    if (shot.empty() || !fw::writePng(o.screenshot, shot, width, height, error)) {
      std::fprintf(stderr, "fw-village-load: no screenshot: %s\n", shot.empty() ? "nothing drawn" : error.c_str());
    } else {
      std::printf("screenshot (%d particles): %s\n", mostParticles, o.screenshot.c_str());
    }
  }
  return 0;
}
