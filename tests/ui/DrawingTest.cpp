#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/core/Content.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"

namespace fw::test {

using DrawingTest = UiFixture;

TEST_F(DrawingTest, CanvasesFillTheDrawListBackToFront) {
  // The front canvas is made first, so creation order alone would give the wrong result; the
  // sorting order has to decide.
  SceneObject& top = canvas("Top", 3);
  SceneObject& bottom = canvas("Bottom", 0);
  image(top, "Badge", {0, 0}, {10, 10}).setColor(Color::red());
  Image& panel = image(bottom, "Panel", {-100, 0}, {200, 100});
  auto& group = bottom.addComponent<CanvasGroup>();
  group.alpha = 0.5f;
  Text& label = rect(panel.object(), "Label", {0, 0}, {200, 100}).addComponent<Text>();
  label.setText("Coins: <b>2000</b>");
  label.fontSize = 20;
  frame();

  const auto& cmds = ui.canvasDrawList().commands();
  // In order: the panel, its label, then the badge of the front canvas.
  ASSERT_EQ(cmds.size(), 3u);
  const auto& q = std::get<DrawQuad>(cmds[0]);
  // The panel is 200 by 100, centred 100 left of the middle of a 1280 by 720 screen: x runs from
  // 440 to 640 and y from 310 to 410.
  EXPECT_EQ(q.corners[0], Vec3(440, 310, 0));
  EXPECT_EQ(q.corners[2], Vec3(640, 410, 0));
  EXPECT_FLOAT_EQ(q.color.a, 0.5f);
  const auto& t = std::get<DrawText>(cmds[1]);
  EXPECT_EQ(t.plainText(), "Coins: 2000");
  ASSERT_EQ(t.runs.size(), 2u);
  EXPECT_TRUE(t.runs[1].bold);
  // The group's opacity has to reach every run of a text, not just its first.
  EXPECT_FLOAT_EQ(t.runs[1].color.a, 0.5f);
  EXPECT_EQ(t.screenRect(), (Rect{440, 310, 200, 100}));
  EXPECT_EQ(std::get<DrawQuad>(cmds[2]).color, Color::red());

  group.hide();
  frame();
  // A hidden group's quad stays in the list, at zero opacity.
  EXPECT_FLOAT_EQ(std::get<DrawQuad>(ui.canvasDrawList().commands()[0]).color.a, 0);
}

TEST_F(DrawingTest, SlicedAndFilledImages) {
  SceneObject& c = canvas("HUD");
  Image& panel = image(c, "Panel", {0, 0}, {300, 100});
  panel.setSprite(Sprite::rounded(64, 64, 16));
  panel.type = ImageType::Sliced;
  frame();
  auto quads = ui.canvasDrawList().quads();
  // Three columns by three rows: four corners, four edges and the middle.
  ASSERT_EQ(quads.size(), 9u);
  // The corner keeps its 16 px whatever the panel's size.
  EXPECT_EQ(quads[0]->corners[2], Vec3(490 + 16, 310 + 16, 0));

  panel.type = ImageType::Filled;
  panel.fillMethod = FillMethod::Horizontal;
  panel.setFillAmount(0.25f);
  frame();
  quads = ui.canvasDrawList().quads();
  ASSERT_EQ(quads.size(), 1u);
  // A quarter of the 300 px width is 75 px. The texture coordinate stops at 0.25 as well, so the
  // image is cut off and not squeezed.
  EXPECT_EQ(quads[0]->corners[2], Vec3(490 + 75, 410, 0));
  EXPECT_FLOAT_EQ(quads[0]->uv[2].x, 0.25f);

  panel.fillMethod = FillMethod::Radial360;
  // The counts fit a sweep that starts in the middle of an edge and is cut at each corner: half a
  // turn passes two corners and gives 3 pieces, a full turn passes four and gives 5. An amount of
  // 0 draws nothing.
  for (const auto& [amount, pieces] : std::vector<std::pair<float, size_t>>{{0.1f, 1}, {0.5f, 3}, {1.0f, 5}, {0, 0}}) {
    panel.setFillAmount(amount);
    frame();
    EXPECT_EQ(ui.canvasDrawList().quads().size(), pieces) << amount;
  }
}

TEST_F(DrawingTest, AContentFileSetsTheImageKindBesideTheComponentType) {
  const auto bar = world.content().templateFromText(
      "Bar", R"({"objects": [{"name": "Bar", "components": [{"type": "RectTransform"},
                 {"type": "Image", "imageType": "Filled", "fillAmount": 0.5}]}]})");
  const Image* image = bar->roots.front()->getComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
}

TEST_F(DrawingTest, RichTextTags) {
  const auto runs =
      RichText::parse("a<color=#ff0000>b<size=30>c</size></color><i>d</i> 1 < 2 <u>x</u>", Color::white(), 14);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0], (TextRun{"a", Color::white(), 14}));
  EXPECT_EQ(runs[1], (TextRun{"b", Color::red(), 14}));
  // The inner size tag keeps the red of the colour tag around it; closing both brings back white
  // at size 14 for the next run.
  EXPECT_EQ(runs[2], (TextRun{"c", Color::red(), 30}));
  EXPECT_EQ(runs[3], (TextRun{"d", Color::white(), 14, false, true}));
  // Unknown tags and a lone "<" stay as text.
  EXPECT_EQ(runs[4].text, " 1 < 2 <u>x</u>");
  EXPECT_EQ(RichText::strip("<b>Bob</b>"), "Bob");
  // Strip leaves escaped text as it is, so a player's name with tags in it shows them and is not
  // styled by them.
  EXPECT_EQ(RichText::strip(RichText::escape("<b>Bob</b>")), RichText::escape("<b>Bob</b>"));
}

TEST_F(DrawingTest, SpritesLoadFromContentAndGeneratedNames) {
  const auto root = std::filesystem::temp_directory_path() / ("fw-ui-sprites-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "textures");
  // Rows from the top, four bytes a pixel: red and green, then blue and a white with alpha 128.
  const uint8_t px[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  ASSERT_NE(stbi_write_png((root / "textures/dot.png").string().c_str(), 2, 2, 4, px, 8), 0);
  std::filesystem::create_directories(root / "project");
  { std::ofstream((root / "textures/broken.png").string()) << "not an image"; }
  World w({.contentRoot = root});
  const auto dot = w.content().asset<Sprite>("textures/dot.png");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->width(), 2);
  EXPECT_EQ(dot->pixel(1, 0), Color::green());
  EXPECT_NEAR(dot->pixel(1, 1).a, 128 / 255.0f, 1e-6f);
  // No such file was written; names under "generated/" are drawn by code.
  const auto circle = w.content().asset<Sprite>("generated/circle");
  EXPECT_EQ(circle->width(), 64);
  EXPECT_EQ(circle->pixel(0, 0).a, 0);
  EXPECT_EQ(circle->pixel(32, 32).a, 1);
  // An unreadable file, a missing one and an unknown generated name all fail with the same
  // exception type, so callers need one handler.
  EXPECT_THROW(w.content().asset<Sprite>("textures/broken.png"), ContentError);
  EXPECT_THROW(w.content().asset<Sprite>("textures/missing.png"), ContentError);
  EXPECT_THROW(w.content().asset<Sprite>("generated/star"), ContentError);
  std::filesystem::remove_all(root);
}

}  // namespace fw::test
