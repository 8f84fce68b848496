/*
 * Drives the widgets as a user would, with taps, drags, typed text and keys, and checks their
 * values, their events and the graphics they control. Touches go through the fixture and are
 * delivered at once, while text and keys are queued with feedText() and feedKey() until
 * deliverInput() runs. Tints are read only after several frames, since they change over time. The
 * two derived fixtures build a complete input field and scrollbar, so that their tests start from
 * a laid-out widget.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchKeyboard.h"

namespace fw::test {

using WidgetTest = UiFixture;

TEST_F(WidgetTest, ButtonClicksOnlyWhileInteractableAndTintsWhilePressed) {
  SceneObject& c = canvas("HUD");
  Image& img = image(c, "Buy", {0, 0}, {200, 80});
  auto& button = img.object().addComponent<Button>();
  int clicks = 0;
  const ListenerId id = button.onClick().addListener([&] { ++clicks; });
  frame();
  tap({640, 360});
  EXPECT_EQ(clicks, 1);

  touch(0, {640, 360}, PointerPhase::Down);
  frame();
  EXPECT_TRUE(button.isPressed());
  // Ten frames, about 0.17 s, let the tint reach its final colour before the exact comparison.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(img.tint(), button.pressedColor);
  touch(0, {640, 360}, PointerPhase::Up);
  EXPECT_EQ(clicks, 2);

  button.setInteractable(false);
  tap({640, 360});
  auto& group = c.addComponent<CanvasGroup>();
  button.setInteractable(true);
  group.interactable = false;  // a group switches the buttons under it off
  tap({640, 360});
  // Covers both refused taps: one with the button itself switched off, one with the button on but
  // the group above it off.
  EXPECT_EQ(clicks, 2);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(img.tint(), button.disabledColor);

  // The group is switched on again so that only the removed listener can explain the unchanged
  // count.
  group.interactable = true;
  button.onClick().removeListener(id);
  tap({640, 360});
  EXPECT_EQ(clicks, 2);
}

class InputFieldTest : public UiFixture {
 protected:
  InputField* field = nullptr;
  Text* label = nullptr;
  Image* placeholder = nullptr;
  void SetUp() override {
    SceneObject& c = canvas("HUD");
    Image& bg = image(c, "Name", {0, 0}, {300, 40});
    label = &rect(bg.object(), "Text", {0, 0}, {300, 40}).addComponent<Text>();
    // The label and the placeholder cover the background, so they are taken out of the raycast; a
    // press then hits the object that carries the input field.
    label->setRaycastTarget(false);
    placeholder = &image(bg.object(), "Placeholder", {0, 0}, {300, 40});
    placeholder->setRaycastTarget(false);
    field = &bg.object().addComponent<InputField>();
    field->textComponent = label;
    field->placeholder = placeholder;
    field->setCharacterLimit(5);
    frame();
  }
};

TEST_F(InputFieldTest, TypedTextNeverExceedsTheLimit) {
  tap({640, 360});
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(ui.keyboard().isOpen());
  ui.feedText("abc");
  ui.feedText("déf");  // only two fit; the é stays whole
  ui.deliverInput();
  // The limit counts characters, not bytes: "abcdé" is five characters but six bytes in UTF-8. The
  // "f" is dropped.
  EXPECT_EQ(field->text(), "abcdé");
  ui.feedText("g");
  ui.deliverInput();
  EXPECT_EQ(field->text(), "abcdé");
  EXPECT_EQ(label->text(), "abcdé");
  EXPECT_FALSE(placeholder->enabled());

  ui.feedKey(UiKey::Backspace);
  ui.feedKey(UiKey::Home);
  ui.feedText("X");
  ui.deliverInput();
  // Backspace makes room by removing the é, Home moves the caret to the front, and the X goes in
  // there, which fills the limit again.
  EXPECT_EQ(field->text(), "Xabcd");

  field->setText("far too long");
  EXPECT_EQ(field->text(), "far t");
  field->setCharacterLimit(3);
  // Lowering the limit cuts the text already held, without waiting for the next edit.
  EXPECT_EQ(field->text(), "far");
}

TEST_F(InputFieldTest, ReturnSubmitsAndAPressElsewhereEndsEditing) {
  std::vector<std::string> submitted, ended;
  field->onSubmit().addListener([&](const std::string& s) { submitted.push_back(s); });
  field->onEndEdit().addListener([&](const std::string& s) { ended.push_back(s); });
  tap({640, 360});
  ui.feedText("ab\ncd");  // line breaks and control characters are not typed
  ui.feedKey(UiKey::Return);
  ui.deliverInput();
  EXPECT_EQ(submitted, (std::vector<std::string>{"abcd"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"abcd"}));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(ui.keyboard().isOpen());

  ui.feedText("zz");  // nothing focused: nothing typed
  ui.deliverInput();
  EXPECT_EQ(field->text(), "abcd");

  tap({640, 360});
  // The field covers x 490 to 790 and y 340 to 380, so this point misses it and nothing else is
  // there to press.
  tap({100, 100});  // empty screen
  EXPECT_FALSE(field->isFocused());
  // The second end of editing is reported although the text did not change.
  EXPECT_EQ(ended.size(), 2u);
}

TEST_F(InputFieldTest, TagsShowLiterallyAndPasswordsAreMasked) {
  // Zero means no limit, so the eight characters of the tagged text below fit.
  field->setCharacterLimit(0);
  field->setText("<b>x</b>");
  EXPECT_FALSE(label->richText);
  EXPECT_EQ(label->runs().front().text, "<b>x</b>");
  field->contentType = InputContentType::Password;
  // Set after the content type, so the label is refreshed as a password: one star for each of the
  // six letters.
  field->setText("secret");
  EXPECT_EQ(label->text(), "******");
  tap({640, 360});
  EXPECT_TRUE(ui.keyboard().request().secure);
}

// The sliding area is stretched over the whole track, and the handle has no size of its own. Its
// place and length come entirely from the anchors the scrollbar sets.
class ScrollbarTest : public UiFixture {
 protected:
  Scrollbar* bar = nullptr;
  RectTransform* handle = nullptr;
  void SetUp() override {
    SceneObject& c = canvas("HUD");
    // A 400 px track centred on the screen with a handle a quarter long.
    Image& track = image(c, "Scrollbar", {0, 0}, {400, 20});
    SceneObject& area = rect(track.object(), "Sliding Area", {0, 0}, {0, 0});
    RectTransform::of(area).stretchToParent();
    Image& h = image(area, "Handle", {0, 0}, {0, 0});
    handle = h.rectTransform();
    handle->setSizeDelta({0, 0});
    bar = &track.object().addComponent<Scrollbar>();
    bar->handleRect = handle;
    bar->targetGraphic = &h;
    bar->setSize(0.25f);
    ui.setDragThreshold(1);
    frame();
  }
};

TEST_F(ScrollbarTest, ValueIsClampedSnappedAndPlacesTheHandle) {
  std::vector<float> seen;
  bar->onValueChanged().addListener([&](float v) { seen.push_back(v); });
  bar->setValue(0.5f);
  // The handle takes 0.25 of the track and leaves 0.75 to travel. At value 0.5 it starts at 0.5 ×
  // 0.75 = 0.375 and ends 0.25 further on.
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.375f);
  EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.625f);
  bar->setValue(7);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  bar->setValue(1);  // unchanged: no event
  bar->setNumberOfSteps(3);
  bar->setValue(0.3f);
  // Three steps allow 0, 0.5 and 1, and 0.3 is nearest to 0.5.
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1, 0.5f}));
  bar->direction = ScrollbarDirection::RightToLeft;
  // The direction is a plain field, so the handle is placed again by hand. At value 0.5 both
  // directions give the same anchors.
  bar->updateHandle();
  EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.375f);
}

TEST_F(ScrollbarTest, DraggingTheHandleFollowsTheFinger) {
  // Value 0: the handle spans screen x 440…540; take it at 450.
  touch(0, {450, 360}, PointerPhase::Down);
  touch(0, {600, 360}, PointerPhase::Move);
  // 150 px of 300 px travel.
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
  touch(0, {2000, 360}, PointerPhase::Move);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  touch(0, {2000, 360}, PointerPhase::Up);

  // A press on the track beside the handle pages by one handle size.
  bar->setValue(0);
  // The handle is back at 440 to 540, so 800 lies on the bare track. The value moves by one page
  // of 0.25, not straight to the finger.
  tap({800, 360});
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST_F(WidgetTest, ToggleFlipsAndDropdownChooses) {
  SceneObject& c = canvas("HUD");
  Image& box = image(c, "Private", {-300, 0}, {40, 40});
  Image& check = image(box.object(), "Check", {0, 0}, {30, 30});
  check.setRaycastTarget(false);
  auto& toggle = box.object().addComponent<Toggle>();
  toggle.graphic = &check;
  toggle.setIsOnWithoutNotify(false);
  std::vector<bool> values;
  toggle.onValueChanged().addListener([&](bool v) { values.push_back(v); });

  Image& dd = image(c, "Map", {200, 100}, {200, 40});
  Text& caption = rect(dd.object(), "Label", {0, 0}, {200, 40}).addComponent<Text>();
  caption.setRaycastTarget(false);
  auto& dropdown = dd.object().addComponent<Dropdown>();
  dropdown.captionText = &caption;
  dropdown.options = {"Kota", "SampleScene", "MainMenu"};
  dropdown.refreshShownValue();
  std::vector<int> chosen;
  dropdown.onValueChanged().addListener([&](int v) { chosen.push_back(v); });
  frame();

  tap({340, 360});
  tap({340, 360});
  EXPECT_EQ(values, (std::vector<bool>{true, false}));
  for (int i = 0; i < 10; ++i) frame();
  // The check mark is hidden by fading its tint to zero alpha, hence the frames before this check.
  EXPECT_FLOAT_EQ(check.tint().a, 0);

  EXPECT_EQ(caption.text(), "Kota");
  tap({840, 460});
  ASSERT_TRUE(dropdown.isExpanded());
  ASSERT_EQ(dropdown.items().size(), 3u);
  // Rows of 40 px below the drop-down's bottom edge (y 440): the third row.
  frame();
  // This is y 340, the middle of the third row, which spans 320 to 360.
  tap({840, 440 - 40 * 2 - 20});
  EXPECT_EQ(chosen, (std::vector<int>{2}));
  EXPECT_EQ(caption.text(), "MainMenu");
  EXPECT_FALSE(dropdown.isExpanded());

  // Open, then press anywhere else: closed, nothing chosen, nothing beneath pressed.
  frame();
  tap({840, 460});
  frame();
  // This point is on the toggle, which would add a third value if the press went through the open
  // list.
  tap({340, 360});
  EXPECT_FALSE(dropdown.isExpanded());
  EXPECT_EQ(values.size(), 2u);
  dropdown.setValue(99);
  // An index past the end leaves the last option, 2, selected.
  EXPECT_EQ(dropdown.value(), 2);
}

TEST_F(WidgetTest, OnScreenKeyboardRecordsTheRequest) {
  TouchKeyboard& k = TouchKeyboard::open("", KeyboardType::Default, false, false, true);
  EXPECT_TRUE(k.isOpen());
  EXPECT_FALSE(k.request().autocorrection);
  EXPECT_FALSE(k.request().multiline);
  EXPECT_TRUE(k.request().secure);
  // No input field exists here; the open keyboard collects the text and keys itself.
  ui.feedText("hi");
  ui.feedKey(UiKey::Backspace);
  ui.deliverInput();
  EXPECT_EQ(k.text(), "h");
  EXPECT_EQ(k.openCount(), 1u);
}

}  // namespace fw::test
