#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/MathFunctions.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/PointLightFade.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"

namespace fw {
namespace {

// Member order matters: scope and render both refer to world, so world is built first and
// destroyed last.
class RenderSystemTest : public ::testing::Test {
 protected:
  World world{WorldOptions{.launch = {{"render", "null"}}}};
  World::Scope scope{world};
  RenderSystem& render = world.system<RenderSystem>();

  // Hands back the renderer, so a test can swap the mesh, set a colour or switch it off in the
  // same expression. No material is set here, so the look comes from the renderer's own colour
  // unless a test assigns one.
  MeshRenderer& box(const char* name, Vec3 at) {
    auto& o = world.createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = Mesh::box();
    return r;
  }
};

// In null mode the frame still runs. The mesh count stays 0 despite a camera and a box in front of
// it, because this test never switches draw counting on, while submitted particles are counted
// regardless.
TEST_F(RenderSystemTest, HeadlessDrawsNothingAndGathersNothing) {
  EXPECT_EQ(render.mode(), RenderSystem::Mode::Null);
  EXPECT_FALSE(render.drawsPixels());
  EXPECT_EQ(render.screenSize(), Vec2(1280, 720));
  world.createObject("Cam").addComponent<Camera>();
  box("Box", {0, 0, 5});
  // The three arrays run in parallel, one entry per particle, so they must have equal length.
  const std::vector<Vec3> p = {{0, 0, 0}, {1, 1, 1}};
  const std::vector<float> s = {1, 1};
  const std::vector<Color> c = {Color::red(), Color::blue()};
  render.submitParticles({.positions = p, .sizes = s, .colors = c});
  render.screen().rect({{0, 0}, {10, 10}}, Color::white());
  world.step(1.0 / 60);
  EXPECT_EQ(render.stats().meshes, 0);
  EXPECT_EQ(render.stats().particles, 2);  // counted, not kept
  EXPECT_TRUE(render.screen().empty());
  std::string error;
  EXPECT_FALSE(render.saveScreenshot("never.png", error));
  EXPECT_NE(error.find("nothing is drawn"), std::string::npos);
}

// Calls buildFrame directly, with no camera and no world step. Of the five mesh-carrying
// candidates two remain, and the checks rely on their order: the plain box first, the skinned body
// after it.
TEST_F(RenderSystemTest, TheFrameHoldsWhatIsSwitchedOn) {
  box("Shown", {0, 0, 5});
  // A renderer can drop out in two ways, by its own enabled flag or through its inactive object,
  // and both are covered here.
  box("Off", {0, 0, 6}).setEnabled(false);
  box("Hidden", {0, 0, 7}).object().setActive(false);
  auto& body = world.createObject("Body").addComponent<SkinnedMeshRenderer>();
  body.mesh = Mesh::capsule();
  world.createObject("Empty").addComponent<MeshRenderer>();  // no mesh yet

  auto& lineObj = world.createObject("Line");
  lineObj.transform().setPosition({10, 0, 0});
  auto& line = lineObj.addComponent<LineRenderer>();
  // With this off, the points are relative to the object: the object at x = 10 turns the second
  // point (0, 1, 0) into (10, 1, 0) in the frame.
  line.useWorldSpace = false;
  line.positions = {{0, 0, 0}, {0, 1, 0}};
  world.createObject("Tag").addComponent<TextMesh>().text = "Budi";

  const FrameData& f = render.buildFrame();
  ASSERT_EQ(f.meshes.size(), 2u);
  EXPECT_EQ(f.meshes[0].center, Vec3(0, 0, 5));
  EXPECT_EQ(f.meshes[1].mesh->name(), "capsule");
  ASSERT_EQ(f.lines.size(), 1u);
  // The points of the frame's lines lie in one shared array. A line stores the index of its first
  // point, so first + 1 is its second.
  EXPECT_EQ(f.linePoints[f.lines[0].first + 1], Vec3(10, 1, 0));
  // Text needs glyphs to measure and lay out, so the check is left out on a machine without the
  // default font.
  if (Font::defaultFont()) {
    EXPECT_EQ(f.texts.size(), 1u);
  }
}

// The camera stays at the origin and the twelve lights stand at z = 10, 20 and so on up to 120.
// The eighth nearest is at 10 + 7 * 10 = 80, which is the bound tested below.
TEST_F(RenderSystemTest, TheNearestPointLightsAreKept) {
  auto& cam = world.createObject("Cam");
  cam.addComponent<Camera>();
  for (int i = 0; i < 12; ++i) {
    auto& o = world.createObject("Flash");
    o.transform().setPosition({0, 0, float(10 + i * 10)});
    o.addComponent<PointLight>().range = 5;
  }
  world.createObject("Off").addComponent<PointLight>().setEnabled(false);
  auto& moon = world.createObject("Moon");
  // A pitch of 90 degrees turns the light's forward axis straight down, hence the expected
  // direction y of -1.
  moon.transform().setEulerAngles({90, 0, 0});
  moon.addComponent<DirectionalLight>().intensity = 2;
  auto& env = world.createObject("Env").addComponent<RenderEnvironment>();
  env.fogEnd = 42;

  const FrameData& f = render.buildFrame();
  ASSERT_EQ(f.lights.pointCount, kMaxPointLights);
  for (int i = 0; i < kMaxPointLights; ++i) EXPECT_LE(f.lights.points[size_t(i)].position.z, 80.0f);
  EXPECT_TRUE(f.lights.directional);
  EXPECT_NEAR(f.lights.direction.y, -1, 1e-5);
  EXPECT_EQ(f.environment.fogEnd, 42);
}

// A burst's glow: its light dies away along the fade's curve from what it was
// set to, and starts afresh when switched on again.
TEST_F(RenderSystemTest, AFadingPointLightDiesAwayFromWhereItWasSet) {
  struct Case {
    const char* curve;  // empty: straight down to 0
    std::vector<std::pair<double, float>> shares;  // (share of the duration gone, share of the light left)
  } cases[] = {{"", {{0.25, 0.75}, {0.5, 0.5}, {1.0, 0}, {2.0, 0}}},
               {R"({"keys": [[0, 1], [0.5, 1], [1, 0.2]]})", {{0.05, 1}, {1.0, 0.2}, {2.5, 0.2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.curve);
    world.content().templateFromText("Glow", std::string(R"({"objects": [{"name": "Glow", "components": [
        {"type": "PointLight", "intensity": 8, "range": 70},
        {"type": "PointLightFade", "duration": 2)") +
                                                 (*c.curve ? std::string(R"(, "intensityOverLife": )") + c.curve : "") +
                                                 "}]}]}");
    SceneObject& glow = world.instantiate("Glow");
    PointLight* light = glow.getComponent<PointLight>();
    double at = 0;
    for (const auto& [gone, share] : c.shares) {
      while (at < gone * 2 - 1e-9) {
        world.step(0.01);
        at += 0.01;
      }
      EXPECT_NEAR(light->intensity, 8 * share, 0.2f) << "after " << gone * 2 << " s";
    }
    glow.setActive(false);
    glow.setActive(true);
    EXPECT_NEAR(light->intensity, 8 * glow.getComponent<PointLightFade>()->shareAt(0), 1e-4f) << "afresh";
    world.destroy(glow);
    world.step(0.01);
  }
}

// The draw calls follow the different meshes and looks, not the copies.
TEST_F(RenderSystemTest, CopiesOfOneMeshAndLookCostOneDrawCall) {
  // Without this the mesh statistics would stay 0 in null mode, as in the headless test above.
  render.setCountingDraws(true);
  world.createObject("Cam").addComponent<Camera>();
  const auto glass = Material::make(ShaderKind::Lit, {0.6f, 0.8f, 1, 0.4f});
  const auto glow = Material::make(ShaderKind::Additive, {1, 0.8f, 0.3f, 1});
  const auto liquid = Material::make(ShaderKind::Liquid);
  // One mesh object each, as content's identical recipes share one.
  const auto lampMesh = Mesh::cylinder(0.1f, 3);
  // Used for the kerbs and again for the two bottles, which is why the triangle sum below adds
  // this mesh twice more.
  const auto kerbMesh = Mesh::box({1, 0.2f, 0.3f});
  const auto windowMesh = Mesh::plane({1, 1});
  const auto haloMesh = Mesh::sphere(0.2f);
  // The six calls are one each for lamps, kerbs, windows and halos, plus two for the bottles. With
  // 400 copies that is 4 * 400 + 2 = 1602 meshes, still in six calls.
  struct Case {
    int copies;
    int drawCalls;  // meshes, then the few looks that stay apart
  } cases[] = {{1, 6}, {10, 6}, {400, 6}};
  for (const Case& k : cases) {
    for (int i = 0; i < k.copies; ++i) {
      // Rows of 20 along x, from -10 to 9, each row one unit further away. For i = 399 this gives
      // x = 9 and z = 10 + 19 = 29; the integer division picks the row.
      const Vec3 at(float(i % 20) - 10, 0, 10 + float(i / 20));
      // Lamps: one mesh, each its own colour (no material): one call.
      MeshRenderer& lamp = box("Lamp", at);
      // Replaces the mesh that box() made for this object, so that all lamps point to one shared
      // mesh.
      lamp.mesh = lampMesh;
      // Cycles through seven reds, which shows that differing colours alone do not split the call.
      lamp.color = Color(float(i % 7) / 7, 0.5f, 0.5f, 1);
      // Kerbs: another mesh: one more.
      box("Kerb", at + Vec3(0, -1, 0)).mesh = kerbMesh;
      // Windows: blended, merged only next to each other back to front; all
      // at the same distance order, so one call.
      MeshRenderer& window = box("Window", at + Vec3(0, 2, 0));
      window.mesh = windowMesh;
      window.setSharedMaterial(glass);
      // Glows: additive, one call.
      MeshRenderer& halo = box("Halo", at + Vec3(0, 3, 0));
      halo.mesh = haloMesh;
      halo.setSharedMaterial(glow);
    }
    // Two liquids are never merged: each has its own surface.
    for (int i = 0; i < 2; ++i) {
      MeshRenderer& bottle = box("Bottle", {float(i), 1, 5});
      bottle.mesh = kerbMesh;
      bottle.setSharedMaterial(liquid);
    }
    world.step(1.0 / 60);
    const RenderStats& s = render.stats();
    EXPECT_EQ(s.meshes, 4 * k.copies + 2) << k.copies;
    EXPECT_EQ(s.meshDrawCalls, k.drawCalls) << k.copies << " copies";
    const size_t perCopy =
        lampMesh->triangleCount() + kerbMesh->triangleCount() + windowMesh->triangleCount() + haloMesh->triangleCount();
    // Merging saves calls, not triangles: each copy still counts in full.
    EXPECT_EQ(s.triangles, int64_t(perCopy * size_t(k.copies) + 2 * kerbMesh->triangleCount()));
    // Clears the case's objects so that the next one counts only its own. The camera's object has
    // no MeshRenderer and stays for all cases.
    for (MeshRenderer* r : world.findAll<MeshRenderer>()) world.destroy(r->object());
    world.step(1.0 / 60);
  }
}

// Boxes of every size (kerbs, walls, window panes) are one shape scaled,
// and smoothness goes with each copy: one call for them all, while a
// texture or another detail of a shape still draws apart.
TEST_F(RenderSystemTest, SizesOfAShapeAndTheirSmoothnessShareOneCall) {
  render.setCountingDraws(true);
  world.createObject("Cam").addComponent<Camera>();
  const auto matte = Material::make(ShaderKind::Lit, {0.5f, 0.5f, 0.5f, 1});
  const auto shiny = Material::make(ShaderKind::Lit, {0.8f, 0.2f, 0.2f, 1});
  shiny->smoothness = 0.9f;
  const auto papered = Material::make(ShaderKind::Lit);
  papered->texture = Asset<Texture>(Texture::fromPixels(1, 1, {200, 100, 50, 255}), "paper");
  int64_t triangles = 0;
  for (int i = 0; i < 12; ++i) {
    MeshRenderer& r = box("Wall", {float(i) - 6, 0, 12});
    r.mesh = Mesh::box({0.2f + float(i), 1 + float(i % 3), 0.5f});
    r.setSharedMaterial(i % 2 ? matte : shiny);
    triangles += int64_t(r.mesh->triangleCount());
  }
  box("Poster", {0, 3, 12}).setSharedMaterial(papered);
  box("Pole", {1, 3, 12}).mesh = Mesh::cylinder(0.1f, 3, 8);
  box("Post", {2, 3, 12}).mesh = Mesh::cylinder(0.3f, 1, 16);
  world.step(1.0 / 60);
  const RenderStats& s = render.stats();
  EXPECT_EQ(s.meshes, 15);
  EXPECT_EQ(s.meshDrawCalls, 4);
  EXPECT_EQ(s.triangles, triangles + 12 + 8 * 4 + 16 * 4);
}

// --stats: a headless run writes what each frame would draw to the trace.
TEST(RenderStatsTest, EveryFrameIsCountedInTheTraceHeadless) {
  World world{WorldOptions{.launch = {{"render", "null"}, {"stats", "1"}}}};
  World::Scope scope(world);
  std::vector<EventTrace::Fields> lines;
  // Keeps only the render statistics. An event without an "ev" field falls back to an empty string
  // and is skipped.
  world.trace().addListener([&](const EventTrace::Fields& l) {
    if (l.value("ev", "") == "render_stats") lines.push_back(l);
  });
  world.system<RenderSystem>();
  world.createObject("Cam").addComponent<Camera>();
  // One mesh object for all thirty crates, so they can share the single draw call expected below.
  const auto mesh = Mesh::box();
  for (int i = 0; i < 30; ++i) {
    auto& o = world.createObject("Crate");
    o.transform().setPosition({float(i % 6) - 3, 0, 8 + float(i / 6)});
    o.addComponent<MeshRenderer>().mesh = mesh;
  }
  world.step(1.0 / 60);
  world.step(1.0 / 60);
  // Two steps must give two lines, one per frame. The second is the one examined.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["mesh_draw_calls"], 1);
  EXPECT_EQ(lines[1]["meshes"], 30);
  EXPECT_EQ(lines[1]["triangles"], 30 * int(mesh->triangleCount()));
  EXPECT_EQ(lines[1]["renderers"], 30);
  EXPECT_EQ(lines[1]["cameras"], 1);
}

// Two positions against one size: the whole batch is dropped with a log message, not cut down to
// the one complete particle, so the count is 0 and not 1.
TEST_F(RenderSystemTest, ParticleArraysOfDifferentLengthsAreRefused) {
  // Must exist before the submission, because the message is logged during that call.
  LogCapture log(world.log());
  const std::vector<Vec3> p = {{0, 0, 0}, {1, 1, 1}};
  const std::vector<float> s = {1};
  const std::vector<Color> c = {Color::red(), Color::blue()};
  render.submitParticles({.positions = p, .sizes = s, .colors = c});
  EXPECT_TRUE(log.contains("differ in length"));
  world.step(1.0 / 60);
  EXPECT_EQ(render.stats().particles, 0);
}

TEST_F(RenderSystemTest, RenderersComeFromContent) {
  auto tpl = world.content().templateFromText("Crate", R"({"objects": [{"name": "Crate", "components": [
      {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [2, 2, 2]}, "color": "#ff0000"},
      {"type": "Camera", "fieldOfView": 50, "clear": "DepthOnly", "cullingMask": 4},
      {"type": "TextMesh", "text": "hi", "anchor": "LowerCenter"}]}]})");
  SceneObject& o = world.instantiate(TemplateRef(tpl));
  const MeshRenderer* r = o.getComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  // A box of size 2 is centred on its origin, so it reaches from -1 to 1 on each axis.
  EXPECT_EQ(r->mesh->boundsMax(), Vec3(1));
  // The content names no material, so the drawn one takes the renderer's colour.
  EXPECT_EQ(r->drawnMaterial().color, Color::red());
  const Camera* c = o.getComponent<Camera>();
  EXPECT_EQ(c->clear, CameraClear::DepthOnly);
  // The mask has one bit per layer: 4 is 1 << 2, so layer 2 is seen and layer 0 is not.
  EXPECT_TRUE(c->seesLayer(2));
  EXPECT_FALSE(c->seesLayer(0));

  // Bad content has to fail while the template is read, before anything is instantiated. Reaching
  // the line after the call means that no exception came.
  try {
    world.content().templateFromText("Bad", R"({"objects": [{"name": "Bad", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "torus"}}]}]})");
    ADD_FAILURE() << "a torus loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("unknown mesh shape \"torus\""), std::string::npos) << e.what();
  }
}

// Both renderers start on one shared material. Asking a for material() gives it a private copy,
// and writes go there, while drawnMaterial() shows what each would be drawn with.
TEST(MaterialTest, ARenderersOwnCopyLeavesTheSharedOneAlone) {
  auto shared = Material::make(ShaderKind::Liquid);
  shared->setFloat("_FillAmount", 0.25f);
  World world;
  auto& a = world.createObject("A").addComponent<MeshRenderer>();
  auto& b = world.createObject("B").addComponent<MeshRenderer>();
  a.setSharedMaterial(shared);
  b.setSharedMaterial(shared);
  // Names map to stable numbers: the same name gives the same id again, and different names give
  // different ids. Setters and getters accept either form.
  const int fill = Material::propertyId("_FillAmount");
  EXPECT_EQ(fill, Material::propertyId("_FillAmount"));
  EXPECT_NE(fill, Material::propertyId("_LiquidRotation"));
  a.material()->setFloat(fill, 0.9f);
  a.material()->setMatrix("_LiquidRotation", glm::mat4_cast(angleAxis(10, {1, 0, 0})));
  EXPECT_EQ(a.material(), a.material());  // one copy
  EXPECT_FLOAT_EQ(a.drawnMaterial().getFloat(fill), 0.9f);
  EXPECT_FLOAT_EQ(b.drawnMaterial().getFloat(fill), 0.25f);
  // A matrix that was never set reads as the identity.
  EXPECT_EQ(b.drawnMaterial().getMatrix("_LiquidRotation"), Mat4(1));
  EXPECT_EQ(a.drawnMaterial().shader, ShaderKind::Liquid);
}

TEST(MaterialTest, MaterialsAreResources) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("fw-render-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "resources");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // world looks for it.
  std::ofstream(root / "resources" / "Juice.json")
      << R"({"type": "Material", "shader": "Liquid", "color": [1, 0.5, 0], "floats": {"_FillAmount": 0.3}})";
  {
    // The world lives in an inner block so that it is gone before its content folder is removed.
    World world({.contentRoot = root});
    auto m = world.content().resource<Material>("Juice");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, ShaderKind::Liquid);
    EXPECT_FLOAT_EQ(m->getFloat("_FillAmount"), 0.3f);
    EXPECT_FLOAT_EQ(m->color.g, 0.5f);
  }
  std::filesystem::remove_all(root);
}

TEST_F(RenderSystemTest, TheDrawDistanceBoundsEveryCameraNotBeyondItsOwnFarPlane) {
  auto& near = world.createObject("Near").addComponent<Camera>();
  near.farClipPlane = 80;
  auto& far = world.createObject("Far").addComponent<Camera>();
  far.farClipPlane = 1000;
  render.setDrawDistance(120);
  const FrameData& f = render.buildFrame();
  ASSERT_EQ(f.cameras.size(), 2u);
  EXPECT_FLOAT_EQ(f.cameras[0].farPlane, 80);
  EXPECT_FLOAT_EQ(f.cameras[1].farPlane, 120);
  EXPECT_EQ(f.cameras[1].projection, far.projectionMatrix(120));
  EXPECT_NE(f.cameras[1].projection, far.projectionMatrix());
  render.setDrawDistance(0);
  EXPECT_FLOAT_EQ(render.buildFrame().cameras[1].farPlane, 1000);
}

}  // namespace
}  // namespace fw
