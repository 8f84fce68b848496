/*
 * Tests events that menu JSON binds to component handlers by name. A template's text is parsed and
 * its bindings checked when it is loaded; an instance then resolves them to its own objects, and a
 * tap, a value change or a direct press runs the calls. The tests cover arguments, separate
 * copies, the reason given for each kind of bad binding, listeners that remove themselves, and a
 * click that destroys its own button. The small scripts at the top exist to be called and to
 * record what reached them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "UiFixture.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scrollbar.h"

namespace fw::test {

// A panel script whose handlers menus bind to by name.
class ShopPanel : public Component {
 public:
  int opened = 0;
  // Starts at a value the test does not send, so a call that never came cannot pass for one that
  // did.
  float lastValue = -1;
  std::string lastName;
  void Show() { ++opened; }
  void SetVolume(float v) { lastValue = v; }
  void SetName(std::string n) { lastName = std::move(n); }
  // Menus find handlers by these strings and not by the C++ names, so changing a string breaks the
  // menu text that uses it.
  static void describe(TypeBuilder<ShopPanel>& t) {
    t.field("opened", &ShopPanel::opened)
        .handler("Show", &ShopPanel::Show)
        .handler("SetVolume", &ShopPanel::SetVolume)
        .handler("SetName", &ShopPanel::SetName);
  }
};
FW_REGISTER_TYPE(ShopPanel);

// A menu script that leaves for another scene, as a play button does.
class SceneLeaver : public Component {
 public:
  void Leave() { world().loadScene("Empty"); }
  static void describe(TypeBuilder<SceneLeaver>& t) { t.handler("Leave", &SceneLeaver::Leave); }
};
FW_REGISTER_TYPE(SceneLeaver);

namespace {
// Object paths start at the template's root, as in "Canvas/Shop". The button's three calls cover a
// handler without a parameter, one with a fixed string, and setActive, which is bound under the
// component name "SceneObject" because it acts on the object itself. The scrollbar's call gives no
// argument, since the event supplies the value; the same handler on a click has to name one.
const char* kMenu = R"({
  "objects": [
    { "name": "Canvas", "components": [ {"type": "Canvas"}, {"type": "RectTransform"} ],
      "children": [
        { "name": "Shop", "components": [ {"type": "RectTransform"}, {"type": "ShopPanel"} ] },
        { "name": "Banner", "components": [ {"type": "RectTransform"} ] },
        { "name": "Open", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 80]},
            {"type": "Image", "color": "#ffcc00"},
            {"type": "Button", "onClick": [
              {"object": "Canvas/Shop", "component": "ShopPanel", "method": "Show"},
              {"object": "Canvas/Shop", "component": "ShopPanel", "method": "SetName", "argument": "Kota"},
              {"object": "Canvas/Banner", "component": "SceneObject", "method": "setActive", "argument": false}
            ]}
        ]},
        { "name": "Volume", "components": [
            {"type": "RectTransform"},
            {"type": "Scrollbar", "onValueChanged": [
              {"object": "Canvas/Shop", "component": "ShopPanel", "method": "SetVolume"}
            ]}
        ]}
      ]
    }
  ]
})";
}  // namespace

using BindingTest = UiFixture;

TEST_F(BindingTest, BoundClickCallsTheNamedHandler) {
  world.content().templateFromText("Menu", kMenu);
  SceneObject& menu = world.instantiate("Menu");
  frame();
  auto* shop = menu.transform().find("Shop")->object().getComponent<ShopPanel>();
  SceneObject& banner = menu.transform().find("Banner")->object();
  // The middle of the 1280 by 720 screen, where the Open button lies.
  tap({640, 360});
  EXPECT_EQ(shop->opened, 1);
  EXPECT_EQ(shop->lastName, "Kota");
  EXPECT_FALSE(banner.activeSelf());

  // Value events pass their value to a handler that takes one.
  menu.transform().find("Volume")->object().getComponent<Scrollbar>()->setValue(0.75f);
  // Read with no frame in between, so setValue has to run its bound calls before it returns.
  EXPECT_FLOAT_EQ(shop->lastValue, 0.75f);

  // A second copy calls its own panel, not the first one's.
  SceneObject& copy = world.instantiate("Menu");
  // Both menus have their button in the same place; the higher order puts the copy in front, so
  // the next tap reaches the copy alone.
  copy.getComponent<Canvas>()->sortingOrder = 1;
  frame();
  tap({640, 360});
  // Still 1 from the first tap: the second one did not leak into the original menu.
  EXPECT_EQ(shop->opened, 1);
  EXPECT_EQ(copy.transform().find("Shop")->object().getComponent<ShopPanel>()->opened, 1);
}

TEST_F(BindingTest, BadBindingsFailLoadingWithTheReason) {
  // Each case is one bound call and a piece of the message it must cause. A piece is enough, so
  // the wording around it may change without breaking the test.
  const struct {
    const char* call;
    const char* reason;
  } cases[] = {
      {R"({"object": "Root", "component": "NoSuchType", "method": "Show"})", "unknown component type"},
      {R"({"object": "Root", "component": "ShopPanel", "method": "Hide"})", "has no handler \"Hide\""},
      {R"({"object": "Root", "component": "ShopPanel", "method": "SetVolume"})", "needs an \"argument\""},
      {R"({"object": "Root", "component": "ShopPanel", "method": "Show", "argument": 1})", "takes no argument"},
      {R"({"object": "Root", "component": "ShopPanel", "method": "SetName", "argument": true})", "takes a string"},
      {R"({"object": "Nowhere", "component": "ShopPanel", "method": "Show"})", "Nowhere"},
      {R"({"object": "Root", "component": "ShopPanel"})", "needs a string \"method\""},
      // Handlers are not remote calls: a remote call name cannot be bound, and back.
      {R"({"object": "Root", "component": "SceneObject", "method": "destroy"})", "only \"setActive\""},
  };
  int n = 0;
  for (const auto& k : cases) {
    // The call is placed inside the onClick list of an otherwise good template, so only the call
    // can make loading fail. The closing text ends, in pairs, the list and button, the components
    // and Root, then the objects and the document.
    const std::string text = std::string(R"({"objects": [{"name": "Root", "components": [
        {"type": "ShopPanel"}, {"type": "RectTransform"}, {"type": "Button", "onClick": [)") +
                             k.call + "]}]}]}";
    try {
      // Loading alone must throw; nothing is instantiated or clicked. The counter gives each
      // template its own name, so that no case meets another's.
      world.content().templateFromText("Bad" + std::to_string(n++), text);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "loaded: " << k.call;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(k.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(BindingTest, RuntimeListenersRunAfterBoundCallsAndMayRemoveThemselves) {
  SceneObject& c = canvas("HUD");
  auto& button = image(c, "B", {0, 0}, {50, 50}).object().addComponent<Button>();
  std::vector<int> order;
  // Declared before the listener because the lambda needs the id that addListener returns only
  // afterwards; it is captured by reference and read at the first press.
  ListenerId first = 0;
  first = button.onClick().addListener([&] {
    order.push_back(1);
    button.onClick().removeListener(first);
  });
  button.onClick().addListener([&] { order.push_back(2); });
  button.press();
  button.press();
  // The first press runs both, although listener 1 removes itself in the middle of the round; the
  // second press finds only listener 2.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

// Outside a frame a scene load happens at once and destroys the button whose
// click asked for it; the click's remaining calls must not read the button.
TEST(BindingOutsideAFrame, AClickThatLoadsASceneOutlivesItsButton) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const auto root = std::filesystem::temp_directory_path() / ("fw-binding-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Empty.json") << R"({"objects": []})";
  {
    World world({.contentRoot = root});
    World::Scope scope(world);
    // Leave is bound twice on purpose: the first call destroys the button, and the second is the
    // remaining call that must still be dealt with.
    world.content().templateFromText("Play", R"({"objects": [
      { "name": "Play", "components": [ {"type": "RectTransform"}, {"type": "SceneLeaver"},
          {"type": "Button", "onClick": [
            {"object": "Play", "component": "SceneLeaver", "method": "Leave"},
            {"object": "Play", "component": "SceneLeaver", "method": "Leave"}
          ]} ] }
    ]})");
    auto* button = world.instantiate("Play").getComponent<Button>();
    // Lives outside the scene, so it can be read after the button and its listeners are gone.
    int heard = 0;
    button->onClick().addListener([&] { ++heard; });
    // The button pointer dangles after this call; from here on the checks go through the world.
    button->press();
    EXPECT_EQ(world.sceneName(), "Empty");
    EXPECT_EQ(world.findByName("Play"), nullptr);
    EXPECT_EQ(heard, 0) << "the button's listeners went with it";
  }
  std::filesystem::remove_all(root);
}

}  // namespace fw::test
