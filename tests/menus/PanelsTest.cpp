// The in-game panels built in code: the escape press with the shop shown or
// hidden in either component order, and the shop's snapping strip.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/input/bl_MobileInputSettings.h"
#include "game/input/bl_TouchPad.h"
#include "game/menus/EnaDisCanScript.h"
#include "game/menus/IsShowing.h"
#include "game/menus/MenuScript.h"
#include "game/menus/PlayerSettings.h"
#include "game/menus/SwipeMenu.h"
#include "service/engine/NetworkingService.h"

namespace fw {
namespace {

constexpr double kFrame = 1.0 / 60;

// A menu and a shop wired by hand in one world. The scope is declared after the world because it
// refers to it, and so it is also released first; it lasts as long as the struct, which lets tests
// call components directly.
struct Panels {
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  MenuScript* menu = nullptr;
  IsShowing* shop = nullptr;
  SwipeMenu* strip = nullptr;
  CanvasGroup* menuGroup = nullptr;
  CanvasGroup* shopGroup = nullptr;

  // The component made first runs first in a frame.
  explicit Panels(bool menuFirst) {
    SceneObject& m = world.createObject("Settings");
    SceneObject& s = world.createObject("Shop");
    menuGroup = &m.addComponent<CanvasGroup>();
    shopGroup = &s.addComponent<CanvasGroup>();
    // Both panels start shut and the strip below starts switched off, matching a game in which
    // neither has been opened.
    menuGroup->hide();
    shopGroup->hide();
    SceneObject& stripObject = world.createObject("Strip", &s);
    strip = &stripObject.addComponent<SwipeMenu>();
    strip->setEnabled(false);
    SceneObject& menuObject = world.createObject("Menu");
    SceneObject& shopObject = world.createObject("ShopToggle");
    // Only the order of these two calls differs between the branches; the objects are made
    // beforehand in a fixed order, so component creation alone decides who runs first.
    if (menuFirst) {
      menu = &menuObject.addComponent<MenuScript>();
      shop = &shopObject.addComponent<IsShowing>();
    } else {
      shop = &shopObject.addComponent<IsShowing>();
      menu = &menuObject.addComponent<MenuScript>();
    }
    // The references are filled in before the first step, so the components find them when they
    // first run.
    menu->MenuSetting = menuGroup;
    shop->ShopSetting = shopGroup;
    shop->shopui = strip;
    menuObject.addComponent<EnaDisCanScript>().MScript = menu;
    world.step(kFrame);
  }
  // The press and the release each get a frame of their own. Without the release, the key would
  // stay down and a second call would not count as a new press.
  void escape() {
    world.system<InputSystem>().injectKey("Escape", true);
    world.step(kFrame);
    world.system<InputSystem>().injectKey("Escape", false);
    world.step(kFrame);
  }
};

TEST(Panels, TheShopButtonSwitchesTheMenuScriptTheStripAndTheLookPad) {
  Panels p(true);
  // Show is a toggle: the first call opens the shop and turns the menu script and look pad off,
  // and the second puts everything back.
  p.shop->Show();
  EXPECT_TRUE(p.shopGroup->isShown());
  EXPECT_FALSE(p.menu->enabled());
  EXPECT_TRUE(p.strip->enabled());
  EXPECT_FALSE(bl_TouchPad::Interacable());
  p.shop->Show();
  EXPECT_FALSE(p.shopGroup->isShown());
  EXPECT_TRUE(p.menu->enabled());
  EXPECT_FALSE(p.strip->enabled());
  EXPECT_TRUE(bl_TouchPad::Interacable());
}

TEST(Panels, EscapeWithTheShopShownOrHiddenInEitherOrder) {
  struct Case {
    bool menuFirst;
    bool shopShown;
    bool menuShown;  // after the press
    bool lookPad;    // Interacable after the press
    bool stripOn;    // escape leaves the strip as it was
  };
  // With the shop shown and run first, it closes and switches the menu script on, which then sees
  // the same key press in the same frame, opens the menu and turns the look pad off. With the menu
  // first, its turn has passed by then, so the menu stays shut and the look pad stays on.
  const Case cases[] = {
      // Shop shown: the menu's script is still off when its turn comes and
      // the menu stays shut; run after the shop, it is on again and opens.
      {true, true, false, true, true},
      {false, true, true, false, true},
      // Shop hidden: the menu opens; the last writer of the look pad wins.
      {true, false, true, true, false},
      {false, false, true, false, false},
  };
  for (const Case& c : cases) {
    // Each case gets fresh panels, as component order is fixed on construction and state from an
    // earlier press would carry over.
    Panels p(c.menuFirst);
    if (c.shopShown) p.shop->Show();
    p.escape();
    const std::string what =
        std::string(c.menuFirst ? "menu first" : "shop first") + (c.shopShown ? ", shop shown" : ", shop hidden");
    EXPECT_FALSE(p.shopGroup->isShown()) << what;
    EXPECT_FALSE(p.shop->isShowing) << what;
    // Holds in all four cases: escape leaves the menu script on, even where showing the shop had
    // turned it off.
    EXPECT_TRUE(p.menu->enabled()) << what;
    EXPECT_EQ(p.menu->isShowingM, c.menuShown) << what;
    EXPECT_EQ(p.menuGroup->isShown(), c.menuShown) << what;
    EXPECT_EQ(bl_TouchPad::Interacable(), c.lookPad) << what;
    EXPECT_EQ(p.strip->enabled(), c.stripOn) << what;
  }
}

TEST(Panels, ASecondEscapeClosesTheMenu) {
  // With the shop first, the menu writes the look pad last, so the pad is off while the menu is
  // open and its return shows that closing switched it on again.
  Panels p(false);
  p.escape();
  ASSERT_TRUE(p.menu->isShowingM);
  p.escape();
  EXPECT_FALSE(p.menu->isShowingM);
  EXPECT_FALSE(p.menuGroup->isShown());
  EXPECT_TRUE(bl_TouchPad::Interacable());
}

// A strip of n items with a scrollbar of its own. The items are children of the strip, and the
// scrollbar is handed over as its scene object, not as the component.
struct Strip {
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  Scrollbar* bar = nullptr;
  SwipeMenu* menu = nullptr;
  std::vector<SceneObject*> items;

  explicit Strip(int n) {
    SceneObject& b = world.createObject("Bar");
    bar = &b.addComponent<Scrollbar>();
    SceneObject& s = world.createObject("Strip");
    menu = &s.addComponent<SwipeMenu>();
    menu->scrollbar = &b;
    for (int i = 0; i < n; ++i) items.push_back(&world.createObject("Item" + std::to_string(i), &s));
  }
  // Held at `value` for a frame, then released for `frames` frames.
  void releaseAt(float value, int frames) {
    // The value is set before the button goes down, so the held frame reads it as the finger's
    // position and the later frames start from there.
    bar->setValue(value);
    world.system<InputSystem>().injectMouseButton(0, true, {10, 10});
    world.step(kFrame);
    world.system<InputSystem>().injectMouseButton(0, false, {10, 10});
    for (int i = 0; i < frames; ++i) world.step(kFrame);
  }
  Vec3 scale(int i) const { return items[size_t(i)]->transform().localScale(); }
};

TEST(SwipeMenu, OneItemIsNeverChosen) {
  // With one item there is no neighbour to measure a spacing from; the bar keeps its value and the
  // item its size, even after five released frames.
  Strip s(1);
  s.releaseAt(0.3f, 5);
  EXPECT_FLOAT_EQ(s.bar->value(), 0.3f);
  EXPECT_EQ(s.scale(0), Vec3(1));
}

TEST(SwipeMenu, TwoItemsReleasedHalfwayStayPut) {
  Strip s(2);
  // The items sit at 0 and 1, so 0.5 is equally far from both and belongs to neither: nothing is
  // pulled and nothing is scaled.
  s.releaseAt(0.5f, 5);
  EXPECT_FLOAT_EQ(s.bar->value(), 0.5f);
  EXPECT_EQ(s.scale(0), Vec3(1));
  EXPECT_EQ(s.scale(1), Vec3(1));
  EXPECT_EQ(s.menu->pos, (std::vector<float>{0, 1}));
}

TEST(SwipeMenu, ReleasedNearAnItemItCreepsTowardItAndGrows) {
  Strip s(2);
  // 0.7 lies 0.3 from item 1 and 0.7 from item 0, so item 1 is chosen. The pull in one frame is
  // only 0.00003, hence the tight tolerance on the bar.
  s.releaseAt(0.7f, 1);
  // One released frame: a step of 0.0001 of the way to item 1.
  EXPECT_NEAR(s.bar->value(), 0.7f + 0.3f * 0.0001f, 1e-6);
  // Two frames of scaling (the held one and the released one): 1 → 1.02 → 1.038.
  EXPECT_NEAR(s.scale(1).x, 1.038f, 1e-4);
  // The item not chosen shrinks by the same rule: 1 → 0.98 → 0.962, a tenth of the remaining way
  // to 0.8 in each frame.
  EXPECT_NEAR(s.scale(0).y, 0.962f, 1e-4);
  // Scaling works on x and y and leaves z at 0, whereas an item never scaled keeps 1 on all three
  // axes.
  EXPECT_EQ(s.scale(1).z, 0);
  // While held, the bar follows the finger and is not pulled.
  s.bar->setValue(0.2f);
  s.world.system<InputSystem>().injectMouseButton(0, true, {10, 10});
  s.world.step(kFrame);
  s.world.step(kFrame);
  EXPECT_FLOAT_EQ(s.bar->value(), 0.2f);
  EXPECT_FLOAT_EQ(s.menu->scroll_pos, 0.2f);
}

TEST(PlayerSettings, ATakenNickNameIsStoredAndABadOneChangesNothing) {
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  world.settings().setString(PlayerSettings::kNickName, "Ann");
  SceneObject& o = world.createObject("Settings");
  PlayerSettings& settings = o.addComponent<PlayerSettings>();
  struct Case {
    std::string typed;
    std::string stored;
  };
  // One component serves all the cases in order, so the three bad names must leave "Bima" from the
  // first in place. Blanks are refused here, while the lobby's name panel turns them into
  // "Player".
  const Case cases[] = {{"Bima", "Bima"}, {"   ", "Bima"}, {"bad\x01name", "Bima"}, {std::string(300, 'x'), "Bima"}};
  for (const Case& c : cases) {
    settings.SetNickName(c.typed);
    EXPECT_EQ(world.settings().getString(PlayerSettings::kNickName), c.stored) << c.typed;
    // The service's nick name and the stored one must agree after each attempt, refused or not.
    EXPECT_EQ(NetworkingService::of(world).nickName(), c.stored) << c.typed;
  }
}

TEST(PlayerSettings, LookSensitivityScalesTheFilesValuesWithoutPilingUp) {
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  bl_MobileInputSettings* input = bl_MobileInputSettings::Instance();
  ASSERT_NE(input, nullptr);
  // Read before the component is added, because adding it rescales these very fields.
  const float h = input->touchPadHorizontalSensitivity;
  const float v = input->touchPadVerticalSensitivity;
  world.settings().setFloat(PlayerSettings::kLookSensitivity, 0.5f);
  PlayerSettings& settings = world.createObject("Settings").addComponent<PlayerSettings>();
  EXPECT_FLOAT_EQ(input->touchPadHorizontalSensitivity, h * 0.5f);
  // Setting 2 twice must give h * 2 and not h * 4: each call scales the original values, not the
  // result of the call before.
  settings.SetLookSensitivity(2);
  settings.SetLookSensitivity(2);
  EXPECT_FLOAT_EQ(input->touchPadHorizontalSensitivity, h * 2);
  EXPECT_FLOAT_EQ(input->touchPadVerticalSensitivity, v * 2);
  // A value beyond the range is stored as the maximum and not as typed.
  settings.SetLookSensitivity(100);
  EXPECT_FLOAT_EQ(world.settings().getFloat(PlayerSettings::kLookSensitivity), PlayerSettings::kMaxLook);
}

TEST(PlayerSettings, EachVolumeIsStoredAppliedAtOnceAndAtTheNextStart) {
  struct Case {
    const char* key;
    Ref<Scrollbar> PlayerSettings::*bar;
    std::function<float(AudioSystem&)> applied;
  };
  const Case cases[] = {
      {PlayerSettings::kMasterVolume, &PlayerSettings::masterVolume, [](AudioSystem& a) { return a.masterVolume(); }},
      {PlayerSettings::kMusicVolume, &PlayerSettings::musicVolume,
       [](AudioSystem& a) { return a.channelVolume(AudioChannel::Music); }},
      {PlayerSettings::kEffectsVolume, &PlayerSettings::effectsVolume,
       [](AudioSystem& a) { return a.channelVolume(AudioChannel::Effects); }},
  };
  for (const Case& c : cases) {
    World world{WorldOptions{.headless = true}};
    World::Scope scope{world};
    world.settings().setFloat(c.key, 0.25f);
    SceneObject& o = world.createObject("Settings");
    Scrollbar& bar = o.addComponent<Scrollbar>();
    PlayerSettings& settings = o.addComponent<PlayerSettings>();
    settings.*c.bar = &bar;
    settings.onCreate();  // as a scene load would, with the reference set
    AudioSystem& audio = world.system<AudioSystem>();
    EXPECT_FLOAT_EQ(c.applied(audio), 0.25f) << c.key;
    EXPECT_FLOAT_EQ(bar.value(), 0.25f) << c.key;
    bar.setValue(0.6f);
    EXPECT_FLOAT_EQ(c.applied(audio), 0.6f) << c.key;
    EXPECT_FLOAT_EQ(world.settings().getFloat(c.key), 0.6f) << c.key;
    bar.setValue(0);
    EXPECT_FLOAT_EQ(c.applied(audio), 0) << c.key;
  }
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  PlayerSettings& settings = world.createObject("Settings").addComponent<PlayerSettings>();
  settings.SetMasterVolume(3);
  settings.SetMusicVolume(-1);
  settings.SetEffectsVolume(7);
  EXPECT_FLOAT_EQ(world.settings().getFloat(PlayerSettings::kMasterVolume), 1);
  EXPECT_FLOAT_EQ(world.settings().getFloat(PlayerSettings::kMusicVolume), 0);
  EXPECT_FLOAT_EQ(world.settings().getFloat(PlayerSettings::kEffectsVolume), 1);
}

TEST(PlayerSettings, GraphicsQualitySetsTheParticleBudgetAndDrawDistanceAndNamesItself) {
  World world{WorldOptions{.headless = true}};
  World::Scope scope{world};
  world.settings().setInt(PlayerSettings::kGraphicsQuality, PlayerSettings::Low);
  SceneObject& o = world.createObject("Settings");
  Scrollbar& bar = o.addComponent<Scrollbar>();
  Text& label = o.addComponent<Text>();
  PlayerSettings& settings = o.addComponent<PlayerSettings>();
  settings.graphicsQuality = &bar;
  settings.graphicsQualityLabel = &label;
  settings.onCreate();
  const auto low = PlayerSettings::kQualityLevels[PlayerSettings::Low];
  EXPECT_FLOAT_EQ(world.system<ParticleSystem>().budgetShare(), low.particleShare);
  EXPECT_FLOAT_EQ(world.system<RenderSystem>().drawDistance(), low.drawDistance);
  EXPECT_EQ(label.text(), "Graphics: Low");
  EXPECT_FLOAT_EQ(bar.value(), 0);

  bar.setValue(1);
  EXPECT_EQ(world.settings().getInt(PlayerSettings::kGraphicsQuality), PlayerSettings::High);
  EXPECT_FLOAT_EQ(world.system<ParticleSystem>().budgetShare(), 1);
  EXPECT_FLOAT_EQ(world.system<RenderSystem>().drawDistance(), 0) << "high: the cameras' own far planes";
  EXPECT_EQ(label.text(), "Graphics: High");
  bar.setValue(0.5f);
  EXPECT_EQ(world.settings().getInt(PlayerSettings::kGraphicsQuality), PlayerSettings::Medium);
  settings.SetGraphicsQuality(9);
  EXPECT_EQ(world.settings().getInt(PlayerSettings::kGraphicsQuality), PlayerSettings::High);
}

}  // namespace
}  // namespace fw
