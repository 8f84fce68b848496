// The consent flow of the first start (gdprconsent), the advert panel's
// pop-up (GDPRPopup) and the panel itself (MainGameScript), over the
// consent kit's dialogs, and the kit's own rules.
#include "AdsFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/ADLoader.h"
#include "game/ads/GDPRPopup.h"
#include "game/ads/MainGameScript.h"
#include "game/ads/gdprconsent.h"
#include "packages/consent/Consent.h"

namespace fw::testing {
namespace {

const std::vector<std::string> kStartLines = {"Terms of Service has been accepted: False",
                                              "Ads personalization consent state: Unknown",
                                              "Is user possibly located in the EEA: True"};

class ConsentFlowTest : public AdsFixture {
 protected:
  ConsentFlowTest() { settings_->setInt(Consent::kRulesOverrideKey, 1); }

  // The main menu's part: the flow and the object it shows at the end.
  void menu() {
    World::Scope scope(*world_);
    installHouseAds();
    shown_ = &world_->createObject("AdsReady");
    auto& flow = world_->createObject("Menu").addComponent<gdprconsent>();
    flow.objekv281 = shown_;
    world_->createObject("Loader").addComponent<ADLoader>();
    step();
  }
  int stored(const char* key) { return settings_->getInt(key, 0); }
  bool objectShown() { return shown_ && shown_->activeSelf(); }

  SceneObject* shown_ = nullptr;
};

TEST_F(ConsentFlowTest, TheFirstStartAsksTermsThenConsentAnAcceptStoresBothKeysAndTheSecondStartAsksNothing) {
  menu();
  EXPECT_EQ(logTexts(LogLevel::Info), kStartLines);
  EXPECT_NE(find("TermsDialog"), nullptr);
  EXPECT_EQ(find("ConsentDialog"), nullptr);
  EXPECT_FALSE(objectShown());
  EXPECT_FALSE(ads().initialized());

  click("TermsDialogAccept");
  EXPECT_TRUE(ads().initialized()) << "the ads start before the consent dialog is shown";
  step();
  EXPECT_EQ(find("TermsDialog"), nullptr);
  ASSERT_NE(find("ConsentDialog"), nullptr);
  EXPECT_TRUE(find("ConsentDialogSwitchAds")->getComponent<Toggle>()->isOn()) << "the switch starts on";
  click("ConsentDialogAccept");
  step(0.1);
  EXPECT_EQ(stored("policyv28vum"), 1);
  EXPECT_EQ(stored("objekv28vum"), 1);
  EXPECT_TRUE(objectShown());
  EXPECT_EQ(ads().userConsent(), true);
  EXPECT_EQ(logTexts(LogLevel::Info).back(), "Accepted Terms of Service");
  EXPECT_TRUE(logTexts(LogLevel::Warning).empty());

  start();
  menu();
  EXPECT_EQ(logTexts(LogLevel::Info), (std::vector<std::string>{"Terms of Service has been accepted: True",
                                                                "Ads personalization consent state: Yes",
                                                                "Is user possibly located in the EEA: True"}));
  EXPECT_EQ(find("TermsDialog"), nullptr);
  EXPECT_EQ(find("ConsentDialog"), nullptr);
  EXPECT_TRUE(objectShown());
  EXPECT_TRUE(ads().initialized()) << "ADLoader starts the ads with the stored answer";
}

TEST_F(ConsentFlowTest, TheSwitchTurnedOffGivesNoConsentAndTheFlowStillEnds) {
  menu();
  click("TermsDialogAccept");
  step();
  {
    World::Scope scope(*world_);
    find("ConsentDialogSwitchAds")->getComponent<Toggle>()->setIsOn(false);
  }
  click("ConsentDialogAccept");
  step(0.1);
  EXPECT_EQ(ads().userConsent(), false);
  EXPECT_EQ(stored("policyv28vum"), 1);
  start();
  menu();
  EXPECT_EQ(find("TermsDialog"), nullptr);
}

TEST_F(ConsentFlowTest, WhatIsStoredDecidesWhetherTheFlowAsksAgain) {
  struct Case {
    const char* what;
    std::function<void(SettingsStore&)> store;
    bool asks;
    bool objectOn;
  };
  const std::vector<Case> cases = {
      {"the object's key without the flow's", [](SettingsStore& s) { s.setInt("objekv28vum", 1); }, true, true},
      {"the flow done, the object's key missing", [](SettingsStore& s) { s.setInt("policyv28vum", 1); }, false, false},
      {"a corrupt flow key (a string)", [](SettingsStore& s) { s.setString("policyv28vum", "1"); }, true, false},
      {"a corrupt flow key (2)", [](SettingsStore& s) { s.setInt("policyv28vum", 2); }, true, false},
      {"a corrupt object key", [](SettingsStore& s) { s.setFloat("objekv28vum", 1.0f); }, true, false},
  };
  for (const Case& c : cases) {
    settings_->deleteAll();
    settings_->setInt(Consent::kRulesOverrideKey, 1);
    c.store(*settings_);
    start();
    menu();
    EXPECT_EQ(find("TermsDialog") != nullptr, c.asks) << c.what;
    EXPECT_EQ(objectShown(), c.objectOn) << c.what;
    EXPECT_FALSE(ads().initialized()) << c.what << ": no answer, no ads";
  }
}

TEST_F(ConsentFlowTest, AFlowLeftBeforeItsEndStoresNothingAndAsksAgain) {
  menu();
  click("TermsDialogAccept");
  step();
  ASSERT_NE(find("ConsentDialog"), nullptr);
  start();  // the game closed with the consent dialog open
  menu();
  EXPECT_NE(find("TermsDialog"), nullptr);
  EXPECT_EQ(stored("policyv28vum"), 0);
}

TEST_F(ConsentFlowTest, EitherAnswerOfThePopUpStartsTheAdsAndClosesIt) {
  for (const bool yes : {true, false}) {
    settings_->deleteAll();
    start();
    World::Scope scope(*world_);
    auto& popup = world_->createObject("GDPRPopup").addComponent<GDPRPopup>();
    if (yes)
      popup.YesButtonPressed();
    else
      popup.NoButtonPressed();
    EXPECT_TRUE(ads().initialized());
    EXPECT_EQ(ads().userConsent(), yes);
    EXPECT_FALSE(popup.object().activeSelf());
  }
}

class AdvertPanelTest : public AdsFixture {
 protected:
  MainGameScript& panel() {
    World::Scope scope(*world_);
    installHouseAds(0.1, 0.3);
    SceneObject& root = makeScreenCanvas(*world_, "Iklan", 10, false);
    SceneObject& popup = makeElement(root, "GDPRPopup", Vec2(0), Vec2(1));
    popup.setActive(false);
    auto& script = root.addComponent<MainGameScript>();
    popup_ = &popup;
    interstitial_ = &makeButton(root, "Interstitial", "Interstitial", {0, 0}, {0.3f, 0.1f}, [] {});
    rewarded_ = &makeButton(root, "Rewarded", "Rewarded", {0.4f, 0}, {0.7f, 0.1f}, [] {});
    coins_ = &makeLabel(root, "Coins", "Coins: 0", 20, Color::white(), {0, 0.5f}, {1, 0.6f});
    script.setControls(popup, *interstitial_, *rewarded_, *coins_);
    return script;
  }
  SceneObject* popup_ = nullptr;
  Button* interstitial_ = nullptr;
  Button* rewarded_ = nullptr;
  Text* coins_ = nullptr;
};

TEST_F(AdvertPanelTest, WithoutAnAnswerThePopUpShowsAndNothingStarts) {
  panel();
  step();
  EXPECT_TRUE(popup_->activeSelf());
  EXPECT_FALSE(ads().initialized());
  EXPECT_FALSE(interstitial_->interactable());
  EXPECT_FALSE(rewarded_->interactable());
}

TEST_F(AdvertPanelTest, WithAnAnswerTheButtonsFollowReadinessAndTwoWatchedVideosGive2000Coins) {
  settings_->setInt(Ads::kConsentKey, 0);
  start();
  MainGameScript& script = panel();
  step();
  EXPECT_FALSE(popup_->activeSelf());
  EXPECT_TRUE(ads().initialized());
  ASSERT_TRUE(stepUntil([&] { return rewarded_->interactable() && interstitial_->interactable(); }));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(stepUntil([&] { return rewarded_->interactable(); })) << i;
    {
      World::Scope scope(*world_);
      script.ShowRewardedVideo();
    }
    step();
    EXPECT_FALSE(rewarded_->interactable()) << "not while a video plays";
    step(0.4);
    click("AdClose");
    step();
  }
  EXPECT_EQ(script.coinCount(), 2000);
  EXPECT_EQ(coins_->text(), "Coins: 2000");
  // A video left early adds nothing.
  ASSERT_TRUE(stepUntil([&] { return rewarded_->interactable(); }));
  {
    World::Scope scope(*world_);
    script.ShowRewardedVideo();
  }
  step();
  click("AdClose");
  step();
  EXPECT_EQ(coins_->text(), "Coins: 2000");
}

TEST(ConsentKit, WhetherConsentRulesMayApplyFollowsTheLocalesRegion) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"de_DE.UTF-8", true},       {"fr_FR", true},  {"en_GB.UTF-8", true}, {"en_US.UTF-8", false},
      {"id_ID.UTF-8", false},      {"pt_BR", false}, {"C", true},           {"", true},
      {"nb_NO.UTF-8@latin", true}, {"en_1", true}};
  for (const auto& [locale, applies] : cases) EXPECT_EQ(Consent::localeMayNeedConsent(locale), applies) << locale;
}

TEST(ConsentKit, TheStoredOverrideWinsOverTheLocaleAndUnreadableAnswersAreUnknown) {
  World world(WorldOptions{.headless = true});
  World::Scope scope(world);
  Consent& consent = Consent::of(world);
  world.settings().setInt(Consent::kRulesOverrideKey, 0);
  EXPECT_FALSE(consent.rulesApply());
  world.settings().setInt(Consent::kRulesOverrideKey, 1);
  EXPECT_TRUE(consent.rulesApply());
  world.settings().setString(std::string(Consent::kStatePrefix) + "Ads", "Yes");
  EXPECT_EQ(consent.state("Ads"), ConsentState::Unknown);
  world.settings().setInt(std::string(Consent::kStatePrefix) + "Ads", 5);
  EXPECT_EQ(consent.state("Ads"), ConsentState::Unknown);
  consent.setState("Ads", ConsentState::No);
  EXPECT_EQ(consent.state("Ads"), ConsentState::No);
}

TEST_F(ConsentFlowTest, ALinkOpensOnlyWebAddressesAndDeclineAnswersNoForEverySwitch) {
  World::Scope scope(*world_);
  ConsentDialogSpec spec = ConsentDialogSpec::withSwitch("Ads", "Ads Personalization", "text", true);
  spec.links = {{"Terms", "https://example.org/terms"}, {"Bad", "file:///etc/passwd"}};
  auto dialog = Consent::of(*world_).show(spec);
  step();
  click("ConsentDialogLink1");
  click("ConsentDialogLink2");
  const auto info = logTexts(LogLevel::Info);
  EXPECT_NE(std::find(info.begin(), info.end(), "web address (headless, not opened): https://example.org/terms"),
            info.end());
  const auto warnings = logTexts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not an http or https address"), std::string::npos);
  click("ConsentDialogDecline");
  step();
  EXPECT_TRUE(dialog->closed);
  EXPECT_FALSE(dialog->accepted);
  EXPECT_EQ(Consent::of(*world_).state("Ads"), ConsentState::No);
  EXPECT_EQ(find("ConsentDialog"), nullptr);
}

}  // namespace
}  // namespace fw::testing
