/*
 * Tests the immediate-mode GUI, where a component's onGui runs several times a frame: once for
 * each input event, then for layout and for repaint. Each test gives a probe component a drawing
 * function, feeds touches, text or keys, runs a frame and checks what the controls returned or
 * drew. Controls hand back their new value and the caller keeps it between passes, so the
 * variables captured by those functions carry the state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/ui/Gui.h"

namespace fw::test {

// Runs a function as its onGui, and counts the passes by kind.
class GuiProbe : public Component {
 public:
  std::function<void()> draw;
  std::vector<GuiEventType> passes;
  void onGui() override {
    passes.push_back(Gui::currentEvent().type);
    // A probe without a function still records its passes, which is all the first test needs.
    if (draw) draw();
  }
};

class GuiTest : public UiFixture {
 protected:
  GuiProbe* probe = nullptr;
  void SetUp() override { probe = &world.createObject("Chat").addComponent<GuiProbe>(); }
  // A GUI position (top-left origin) as a touch (bottom-left origin).
  Vec2 screenAt(Vec2 gui) const { return {gui.x, 720 - gui.y}; }
};

TEST_F(GuiTest, PassesPerFrameAreOnePerEventThenLayoutAndRepaint) {
  frame();
  EXPECT_EQ(probe->passes, (std::vector<GuiEventType>{GuiEventType::Layout, GuiEventType::Repaint}));
  probe->passes.clear();
  // One press and two typed characters make three events, and each gets a pass of its own in the
  // order it was fed.
  ui.feedTouch(0, {10, 10}, PointerPhase::Down);
  ui.feedText("ab");
  frame();
  EXPECT_EQ(probe->passes,
            (std::vector<GuiEventType>{GuiEventType::MouseDown, GuiEventType::KeyDown, GuiEventType::KeyDown,
                                       GuiEventType::Layout, GuiEventType::Repaint}));
}

TEST_F(GuiTest, FocusedFieldTakesTypedTextUpToItsCap) {
  std::string chatInput;
  probe->draw = [&] {
    Gui::setNextControlName("ChatField");
    // The result goes back into the same variable because the next pass draws from it; typed text
    // would be lost otherwise.
    chatInput = Gui::textField({60, 130, 400, 40}, chatInput, 6, Gui::skin().box);
    Gui::focusControl("ChatField");
  };
  frame();
  EXPECT_EQ(Gui::nameOfFocusedControl(), "ChatField");
  ui.feedText("a b");
  frame();
  EXPECT_EQ(chatInput, "a b");
  ui.feedText("cdefgh");
  frame();
  // "a b" already holds three characters, so only "cde" fits under the cap of 6.
  EXPECT_EQ(chatInput, "a bcde");
  ui.feedKey(UiKey::Backspace);
  ui.feedText("é!");
  frame();
  // Backspace leaves five characters, "é" makes six and "!" is dropped. The cap counts characters
  // and not bytes, since "é" takes two bytes in UTF-8.
  EXPECT_EQ(chatInput, "a bcdé");
  // A value longer than the cap handed in comes back cut.
  chatInput = "0123456789";
  frame();
  EXPECT_EQ(chatInput, "012345");
}

TEST_F(GuiTest, PressesMoveFocusBetweenFields) {
  std::string first = "x", second;
  probe->draw = [&] {
    Gui::setNextControlName("First");
    first = Gui::textField({0, 0, 100, 30}, first, -1);
    Gui::setNextControlName("Second");
    second = Gui::textField({0, 50, 100, 30}, second, -1);
  };
  frame();
  EXPECT_EQ(Gui::nameOfFocusedControl(), "");
  ui.feedText("lost");  // nothing has focus
  ui.feedTouch(0, screenAt({10, 60}), PointerPhase::Down);
  // Fed in the same frame as the press: events are handled in order, so "lost" comes before there
  // is a focus and "hi" after it.
  ui.feedText("hi");
  frame();
  EXPECT_EQ(Gui::nameOfFocusedControl(), "Second");
  EXPECT_EQ(first, "x");
  EXPECT_EQ(second, "hi");
  ui.feedTouch(0, screenAt({10, 60}), PointerPhase::Up);
  ui.feedTouch(0, screenAt({10, 10}), PointerPhase::Down);
  ui.feedText("y");
  frame();
  // Typing goes on at the end of the text already there, and the field that lost focus keeps its
  // own.
  EXPECT_EQ(first, "xy");
  EXPECT_EQ(second, "hi");
}

TEST_F(GuiTest, TheGuiTransformScalesRectangles) {
  ui.setScreenSize({2560, 1440});
  std::string text;
  bool clicked = false;
  probe->draw = [&] {
    const Vec2 s = Gui::screenSize();
    // The screen is twice 1280 by 720, so this doubles everything and the rectangles below can be
    // written in 1280 by 720 units.
    Gui::setMatrix(glm::scale(Mat4(1), Vec3(s.x / 1280, s.y / 720, 1)));
    GuiStyle style;
    style.normal.textColor = Color::white();
    style.fontSize = 25;
    Gui::label({5, 100, 500, 25}, "bob: hi", style);
    text = Gui::textField({60, 130, 400, 40}, text, 60);
    // The button comes first in the expression: with clicked on the left, it would no longer be
    // called once clicked was true. The result is kept because later passes return false again.
    clicked = Gui::button({600, 600, 100, 50}, "Go") || clicked;
  };
  // The field's rectangle is (120, 260)…(920, 340) on the screen once scaled.
  ui.feedTouch(0, {900, 1440 - 330}, PointerPhase::Down);
  ui.feedText("ok");
  frame();
  // The press at x 900 lies outside the unscaled field, which ends at 460, so it lands only if
  // touches go through the same transform as drawing.
  EXPECT_EQ(text, "ok");

  const DrawText* label = ui.guiDrawList().findText("bob: hi");
  ASSERT_NE(label, nullptr);
  const Rect r = label->screenRect();
  EXPECT_NEAR(r.x, 10, 1e-3f);
  EXPECT_NEAR(r.width, 1000, 1e-3f);
  // GUI y 100…125 (down) is screen y 1440 − 250 … 1440 − 200 (up).
  EXPECT_NEAR(r.y, 1190, 1e-3f);
  EXPECT_NEAR(r.height, 50, 1e-3f);
  EXPECT_EQ(label->runs.front().color, Color::white());

  // Press and release on the scaled button.
  ui.feedTouch(0, {900, 1440 - 330}, PointerPhase::Up);
  // The button covers (1200, 1200) to (1400, 1300) once scaled, and this is its centre.
  ui.feedTouch(0, {1300, 1440 - 1250}, PointerPhase::Down);
  ui.feedTouch(0, {1300, 1440 - 1250}, PointerPhase::Up);
  frame();
  EXPECT_TRUE(clicked);
}

TEST_F(GuiTest, SkinStylesChangeInPlaceAndTheTransformResetsPerComponent) {
  auto& other = world.createObject("Other").addComponent<GuiProbe>();
  // Starts as all zeros, so finding the identity later proves that the second component ran and
  // read the matrix.
  Mat4 seenByOther{0};
  probe->draw = [&] {
    // Taken by reference: a copy would leave the skin unchanged and the other component would not
    // see these settings.
    GuiStyle& box = Gui::skin().box;
    box.alignment = TextAnchor::MiddleLeft;
    box.fontSize = 25;
    box.normal.textColor = Color::white();
    Gui::setMatrix(glm::scale(Mat4(1), Vec3(2, 2, 1)));
  };
  other.draw = [&] {
    seenByOther = Gui::matrix();
    Gui::box({0, 0, 100, 100}, "panel");
  };
  frame();
  EXPECT_EQ(seenByOther, Mat4(1));
  const DrawText* t = ui.guiDrawList().findText("panel");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->alignment, TextAnchor::MiddleLeft);
  EXPECT_EQ(t->runs.front().fontSize, 25);
  // Player text in a plain style keeps its tags as text.
  probe->draw = [] { Gui::label({0, 0, 100, 20}, "<color=red>x</color>", GuiStyle{}); };
  frame();
  EXPECT_NE(ui.guiDrawList().findText("<color=red>x</color>"), nullptr);
}

TEST_F(GuiTest, FocusAskedBeforeTheControlExistsLandsWhenItAppears) {
  bool typing = false;
  std::string input;
  probe->draw = [&] {
    // Asked for in every pass, including those of the first frame, when no control has that name.
    Gui::focusControl("Late");
    if (!typing) return;
    Gui::setNextControlName("Late");
    input = Gui::textField({0, 0, 100, 20}, input, 10);
  };
  frame();
  typing = true;
  // The field exists for the first time in this frame and takes the focus; the text fed afterwards
  // shows that it kept it.
  frame();
  ui.feedText("z");
  frame();
  EXPECT_EQ(input, "z");
}

}  // namespace fw::test
