// A test scene for the renderer: terrain, procedural meshes, lights, fog,
// the night sky, lines, a name tag, particles and a 2D overlay. Runs in a
// window, or headless offscreen for screenshots and frame timings.
//
//   render-demo --window
//   xvfb-run -s "-screen 0 1280x720x24" render-demo --frames 120 --screenshot shot.png
//   render-demo --meshes 200 --particles 5000 --lines 100 --frames 300
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathFunctions.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/GameWindow.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"

namespace {

// Command-line values are gathered here; some go on to the engine as launch strings, the others
// steer buildScene() and the frame loop. buildScene() creates all the objects once, and SparkToy
// then works out its sparks anew each frame from the world's time and submits them with the
// overlay. main() opens the window, if there is one, before the world and attaches it before the
// scene is built. It then steps the world frame by frame, summing the renderer's CPU time for the
// averages printed at the end.
struct DemoOptions {
  bool window = false;
  int frames = 120;
  int meshes = 24;
  int particles = 2000;
  int lines = 12;
  std::string screenshot;
  std::string resolution = "1280x720";
  std::vector<float> camera;  // x, y, z, pitch, yaw
};

// Fountains of sparks, submitted every frame the way the particle layer does.
class SparkToy : public fw::Component {
 public:
  int count = 2000;
  // No spark carries state from frame to frame: place, size and colour follow from its index and
  // the world's time, so equal times give equal pictures. With a count of 0 the loop is skipped
  // and the overlay is still drawn.
  void onLateFrame() override {
    const size_t n = size_t(count);
    positions.resize(n);
    sizes.resize(n);
    colors.resize(n);
    const float t = float(world().time().time());
    for (size_t i = 0; i < n; ++i) {
      const float k = float(i) / float(n);
      // The age runs from 0 to 1 in two seconds and starts over; the k term spreads the sparks
      // over that cycle. At t = 3 and k = 0.5 the sum is 1.5 + 3.65 = 5.15, so the age is 0.15.
      const float age = std::fmod(t * 0.5f + k * 7.3f, 1.0f);
      const float a = k * 97.0f;
      const float burst = float(i % 3);
      const fw::Vec3 centre(-12 + burst * 12, 14 + burst * 2, 28 + burst * 4);
      // A unit vector, with a as the heading and 1.7a as the elevation, so the sparks of one burst
      // and age lie on a sphere. It grows to a radius of 7 while the next line pulls it down by up
      // to 3.
      const fw::Vec3 dir(std::sin(a) * std::cos(a * 1.7f), std::sin(a * 1.7f), std::cos(a) * std::cos(a * 1.7f));
      positions[i] = centre + dir * (age * 7) + fw::Vec3(0, -age * age * 3, 0);
      // Size shrinks from 0.4 to 0.05 and alpha fades to 0, which hides the jump back to the
      // centre when the age wraps.
      sizes[i] = 0.35f * (1 - age) + 0.05f;
      const fw::Color palette[3] = {{1, 0.35f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {1, 0.85f, 0.3f, 1}};
      // The same i % 3 picks the burst's centre above, so each burst has a single colour.
      colors[i] = palette[i % 3].withAlpha(1 - age);
    }
    fw::ParticleBatch b;
    b.positions = positions;
    b.sizes = sizes;
    b.colors = colors;
    world().system<fw::RenderSystem>().submitParticles(b);

    auto& ui = world().system<fw::RenderSystem>().screen();
    ui.rect(fw::ScreenRect{{20, 20}, {340, 90}}, {0, 0, 0, 0.55f});
    ui.text(fw::ScreenRect{{30, 20}, {330, 90}}, "Fireworks render demo", 24, fw::Color::white(), fw::TextAlign::Left,
            fw::VerticalAlign::Middle);
  }
  // Kept as members so that their storage is reused from one frame to the next.
  std::vector<fw::Vec3> positions;
  std::vector<float> sizes;
  std::vector<fw::Color> colors;
};

// Callers can pass the same mesh and material for many objects; a later change to that material
// then shows on all of them. The returned reference lets the caller add more components, as the
// lamps do with their lights.
fw::SceneObject& meshObject(fw::World& w, const char* name, std::shared_ptr<const fw::Mesh> mesh, fw::Vec3 pos,
                            std::shared_ptr<fw::Material> material) {
  auto& o = w.createObject(name);
  o.transform().setPosition(pos);
  auto& r = o.addComponent<fw::MeshRenderer>();
  r.mesh = std::move(mesh);
  r.setSharedMaterial(std::move(material));
  return o;
}

void buildScene(fw::World& w, const DemoOptions& opt) {
  auto& env = w.createObject("Environment").addComponent<fw::RenderEnvironment>();
  env.fogStart = 30;
  env.fogEnd = 140;

  auto& camObj = w.createObject("Main Camera");
  camObj.setTag("MainCamera");
  camObj.transform().setPosition({0, 4, -14});
  camObj.transform().setEulerAngles({8, 0, 0});
  camObj.addComponent<fw::Camera>();
  // Only exactly five numbers replace the default view; any other count leaves it as set above.
  // Roll stays 0.
  if (opt.camera.size() == 5) {
    camObj.transform().setPosition({opt.camera[0], opt.camera[1], opt.camera[2]});
    camObj.transform().setEulerAngles({opt.camera[3], opt.camera[4], 0});
  }

  auto& moon = w.createObject("Moon");
  moon.transform().setEulerAngles({50, -30, 0});
  moon.addComponent<fw::DirectionalLight>();

  fw::TerrainRecipe t;
  t.size = {240, 240};
  t.resolution = 128;
  t.height = 14;
  t.frequency = 0.02f;
  auto ground = fw::Material::make(fw::ShaderKind::Lit, {0.25f, 0.32f, 0.22f, 1});
  ground->smoothness = 0.05f;
  // Hills all around, a flat village green in the middle.
  meshObject(w, "Terrain", fw::Mesh::terrain(t), {0, -4, 0}, ground);
  auto green = fw::Material::make(fw::ShaderKind::Lit, {0.22f, 0.3f, 0.2f, 1});
  green->smoothness = 0.05f;
  meshObject(w, "Green", fw::Mesh::plane({60, 60}, 4), {0, 0, 0}, green);

  const fw::Color colors[] = {{0.8f, 0.25f, 0.2f, 1},
                              {0.9f, 0.75f, 0.3f, 1},
                              {0.3f, 0.5f, 0.85f, 1},
                              {0.85f, 0.85f, 0.85f, 1},
                              {0.4f, 0.75f, 0.4f, 1}};
  // Made once and shared, so 200 shapes still use five meshes. There are five materials too and
  // both are picked by the same i, so a given shape always has the same colour.
  const std::shared_ptr<const fw::Mesh> shapes[] = {fw::Mesh::box(fw::Vec3(1.5f)), fw::Mesh::sphere(0.9f),
                                                    fw::Mesh::cylinder(0.6f, 2), fw::Mesh::capsule(0.5f, 2),
                                                    fw::Mesh::cone(0.8f, 1.8f)};
  std::vector<std::shared_ptr<fw::Material>> mats;
  for (const auto& c : colors) {
    mats.push_back(fw::Material::make(fw::ShaderKind::Lit, c));
    mats.back()->smoothness = 0.5f;
  }
  for (int i = 0; i < opt.meshes; ++i) {
    // Rows of eight, centred on x = 0 from -10.5 to 10.5. Shape 10 falls in row 1, column 2, at x
    // = -4.5 and z = 3.5.
    const int row = i / 8, col = i % 8;
    const fw::Vec3 pos(-10.5f + float(col) * 3, 1, float(row) * 3.5f);
    meshObject(w, "Shape", shapes[i % 5], pos, mats[size_t(i) % mats.size()]);
  }

  auto glow = fw::Material::make(fw::ShaderKind::Unlit, {1, 0.9f, 0.6f, 1});
  for (int i = 0; i < 3; ++i) {
    auto& lamp = meshObject(w, "Lamp", fw::Mesh::sphere(0.2f), {-8 + float(i) * 8, 3, 2}, glow);
    auto& light = lamp.addComponent<fw::PointLight>();
    light.color = i == 0   ? fw::Color{1, 0.5f, 0.2f, 1}
                  : i == 1 ? fw::Color{0.4f, 0.7f, 1, 1}
                           : fw::Color{1, 0.9f, 0.5f, 1};
    light.intensity = 2.5f;
    light.range = 9;
  }

  auto liquid = fw::Material::make(fw::ShaderKind::Liquid, {0.2f, 0.7f, 1, 1});
  liquid->setFloat("_FillAmount", 0.1f);
  liquid->setMatrix("_LiquidRotation", glm::mat4_cast(fw::angleAxis(15, {0, 0, 1})));
  meshObject(w, "Gauge", fw::Mesh::cylinder(0.5f, 1.6f), {3, 1.2f, -6}, liquid);

  auto& tag = w.createObject("NameTag");
  tag.transform().setPosition({0, 3.3f, -4});
  auto& text = tag.addComponent<fw::TextMesh>();
  text.text = "Budi";
  text.color = {1, 1, 0.6f, 1};

  for (int i = 0; i < opt.lines; ++i) {
    auto& lo = w.createObject("Fuse");
    auto& line = lo.addComponent<fw::LineRenderer>();
    // Twelve fuses stand side by side one unit apart, and the thirteenth starts a new row half a
    // unit further along z. Fuse 14 stands at x = -4, z = -4.5.
    const float x = -6 + float(i % 12);
    for (int k = 0; k < 8; ++k) {
      // Eight points climb from 0.2 to 1.95 while the sine sways them by up to 0.3; adding i to
      // its phase makes neighbours bend differently.
      line.positions.push_back(
          {x + std::sin(float(k) * 0.8f + float(i)) * 0.3f, 0.2f + float(k) * 0.25f, -5 + float(i / 12) * 0.5f});
    }
    line.startWidth = 0.06f;
    line.endWidth = 0.02f;
    line.startColor = {1, 0.6f, 0.2f, 1};
    line.endColor = {1, 1, 0.6f, 0.8f};
  }

  w.createObject("Sparks").addComponent<SparkToy>().count = opt.particles;
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures i by reference, so fetching a value also moves the argument loop past it. A missing
    // value ends the program with code 2.
    const auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "render-demo: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--window")
      opt.window = true;
    else if (a == "--frames")
      opt.frames = std::stoi(next());
    else if (a == "--meshes")
      opt.meshes = std::stoi(next());
    else if (a == "--particles")
      opt.particles = std::stoi(next());
    else if (a == "--lines")
      opt.lines = std::stoi(next());
    else if (a == "--screenshot")
      opt.screenshot = next();
    else if (a == "--resolution")
      opt.resolution = next();
    else if (a == "--camera") {
      const std::string v = next();
      for (size_t p = 0; p <= v.size();) {
        // For the last number find() gives npos, which min() cuts to the text's length; p then
        // becomes size + 1 and ends the loop. "1,2" is read at p = 0 and p = 2, and stops at p =
        // 4.
        const size_t comma = std::min(v.find(',', p), v.size());
        opt.camera.push_back(std::stof(v.substr(p, comma - p)));
        p = comma + 1;
      }
    } else {
      std::fprintf(stderr,
                   "usage: render-demo [--window] [--frames N] [--meshes N] [--particles N] [--lines N] "
                   "[--screenshot FILE] [--resolution WxH] [--camera x,y,z,pitch,yaw]\n");
      return 2;
    }
  }
  std::map<std::string, std::string> launch{{"resolution", opt.resolution}, {"render", "offscreen"}};
  if (!opt.screenshot.empty()) launch["screenshot"] = opt.screenshot;

  // Declared before the world so that it is destroyed after it, since the world uses the window's
  // GL context.
  std::unique_ptr<fw::GameWindow> window;
  if (opt.window) {
    try {
      window = std::make_unique<fw::GameWindow>(fw::WindowOptions::fromLaunch(launch));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "render-demo: %s\n", e.what());
      return 1;
    }
  }
  auto world = std::make_unique<fw::World>(fw::WorldOptions{.headless = !opt.window, .launch = launch});
  fw::World::Scope scope(*world);
  if (window) window->attach(*world);
  buildScene(*world, opt);

  double cpu = 0;
  const auto start = std::chrono::steady_clock::now();
  double dt = 1.0 / 60;
  int frames = 0;
  // Without a window exactly opt.frames frames run, none for 0. With a window, 0 or less means
  // until it is closed, while the default of 120 still applies unless changed.
  for (; frames < opt.frames || (window && opt.frames <= 0); ++frames) {
    if (window && window->closeRequested()) break;
    world->step(dt);
    // The statistics describe the latest frame, so they must be added up after each step.
    cpu += world->system<fw::RenderSystem>().stats().cpuMilliseconds;
    // Without a window dt stays at 1/60, so the animation advances equally however long a frame
    // takes to render.
    if (window) dt = window->present();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto& s = world->system<fw::RenderSystem>().stats();
  // The wall time leaves out building the scene. The max() guards the CPU average when no frame
  // ran.
  std::printf(
      "frames %d, %.1f fps, renderer CPU %.2f ms/frame; last frame: %d meshes, %d draw calls, %lld triangles, "
      "%d particles, %d lines\n",
      frames, frames / wall, cpu / std::max(frames, 1), s.meshes, s.drawCalls, static_cast<long long>(s.triangles),
      s.particles, s.lines);
  return 0;
}
