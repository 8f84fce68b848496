#include <gtest/gtest.h>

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
  float lastValue = -1;
  std::string lastName;
  void Show() { ++opened; }
  void SetVolume(float v) { lastValue = v; }
  void SetName(std::string n) { lastName = std::move(n); }
  static void describe(TypeBuilder<ShopPanel>& t) {
    t.field("opened", &ShopPanel::opened)
        .handler("Show", &ShopPanel::Show)
        .handler("SetVolume", &ShopPanel::SetVolume)
        .handler("SetName", &ShopPanel::SetName);
  }
};
FW_REGISTER_TYPE(ShopPanel);

namespace {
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
  tap({640, 360});
  EXPECT_EQ(shop->opened, 1);
  EXPECT_EQ(shop->lastName, "Kota");
  EXPECT_FALSE(banner.activeSelf());

  // Value events pass their value to a handler that takes one.
  menu.transform().find("Volume")->object().getComponent<Scrollbar>()->setValue(0.75f);
  EXPECT_FLOAT_EQ(shop->lastValue, 0.75f);

  // A second copy calls its own panel, not the first one's.
  SceneObject& copy = world.instantiate("Menu");
  copy.getComponent<Canvas>()->sortingOrder = 1;
  frame();
  tap({640, 360});
  EXPECT_EQ(shop->opened, 1);
  EXPECT_EQ(copy.transform().find("Shop")->object().getComponent<ShopPanel>()->opened, 1);
}

TEST_F(BindingTest, BadBindingsFailLoadingWithTheReason) {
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
    const std::string text = std::string(R"({"objects": [{"name": "Root", "components": [
        {"type": "ShopPanel"}, {"type": "RectTransform"}, {"type": "Button", "onClick": [)") +
                             k.call + "]}]}]}";
    try {
      world.content().templateFromText("Bad" + std::to_string(n++), text);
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
  ListenerId first = 0;
  first = button.onClick().addListener([&] {
    order.push_back(1);
    button.onClick().removeListener(first);
  });
  button.onClick().addListener([&] { order.push_back(2); });
  button.press();
  button.press();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

}  // namespace fw::test
