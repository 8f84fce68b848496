/*
 * Checks text measuring and layout, and how the screen draw list groups rectangles into batches,
 * by reading back sizes, quads and vertices without drawing.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/render/ScreenDrawList.h"

namespace fw {
namespace {

TEST(FontTest, MeasuresLaysOutAndWraps) {
  const auto& font = Font::defaultFont();
  if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
  const Vec2 one = font->measure("Hello", 20);
  const Vec2 two = font->measure("Hello Hello", 20);
  EXPECT_GT(one.x, 20);
  EXPECT_GT(two.x, one.x * 1.9f);
  EXPECT_NEAR(one.y, font->lineHeight(20), 1e-4);
  EXPECT_NEAR(font->measure("a\nb", 20).y, 2 * font->lineHeight(20), 1e-4);
  EXPECT_NEAR(font->measure("Hello", 40).x, one.x * 2, 0.5);
  // The width is one unit more than "one two" needs, so the third word has to wrap.
  EXPECT_EQ(font->wrapLines("one two three", 20, font->measure("one two", 20).x + 1),
            (std::vector<std::string>{"one two", "three"}));
  std::vector<GlyphQuad> quads;
  font->layout("Hi there", 20, TextAlign::Left, quads);
  EXPECT_EQ(quads.size(), 7u);  // the space draws nothing
  for (const GlyphQuad& q : quads) {
    EXPECT_LE(q.max.y, 0.5f);  // below the top line
    EXPECT_GE(q.min.x, -1);
  }
  // Non-Latin-1 characters and broken bytes fall back instead of failing.
  quads.clear();
  // The first three bytes are one UTF-8 character, the euro sign, and the last is never valid in
  // UTF-8. Each yields one quad.
  font->layout("\xE2\x82\xAC\xFF", 20, TextAlign::Left, quads);
  EXPECT_EQ(quads.size(), 2u);
}

TEST(ScreenDrawListTest, BatchesShareTexturesAndClips) {
  ScreenDrawList list;
  list.rect({{0, 0}, {10, 10}}, Color::red());
  list.rect({{10, 0}, {20, 10}}, Color::green());
  EXPECT_EQ(list.batches().size(), 1u);
  list.pushClip({{0, 0}, {100, 100}});
  // Nested clips intersect: 0 to 100 with 50 to 200 leaves 50 to 100.
  list.pushClip({{50, 50}, {200, 200}});
  list.rect({{60, 60}, {70, 70}}, Color::blue());
  ASSERT_EQ(list.batches().size(), 2u);
  EXPECT_TRUE(list.batches()[1].clipped);
  EXPECT_EQ(list.batches()[1].clip, (ScreenRect{{50, 50}, {100, 100}}));
  list.popClip();
  list.popClip();
  list.rect({{0, 0}, {1, 1}}, Color::clear());  // invisible: nothing added
  // Three visible rectangles of two triangles each: 3 * 6 = 18 vertices.
  EXPECT_EQ(list.vertices().size(), 18u);
  list.clear();
  EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace fw
