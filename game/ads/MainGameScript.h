/*
 * The advert panel: an interstitial button and a rewarded-video button that
 * can be pressed only while such an advert is ready, a coin counter that a
 * video watched to the end raises by 1000 (for this scene's lifetime, never
 * stored), and banner show and hide actions. On its first frame it starts
 * the ads when the player has answered the consent question, and shows its
 * consent pop-up (GDPRPopup) when not.
 *
 *   {"type": "MainGameScript", "GDPRPopup": {"object": "GamePanels/Iklan/GDPRPopup"},
 *    "interstitialButton": {"object": "GamePanels/Iklan/Interstitial"}, ...}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class Button;
class Text;

class MainGameScript : public Component {
 public:
  static void describe(TypeBuilder<MainGameScript>& t);

  void onFirstFrame() override;
  void onFrame() override;

  void InterstitialButtonPressed();
  void ShowRewardedVideo();
  void VideoComplete(bool completed);
  void ShowSmartBanner();
  void ShowBanner();
  void HideBanner();

  int coinCount() const { return coins; }
  // For a panel built in code rather than read from a content file.
  void setControls(SceneObject& popup, Button& interstitial, Button& rewarded, Text& coinLabel) {
    GDPRPopup = popup;
    interstitialButton = interstitial;
    rewardedButton = rewarded;
    coinText = coinLabel;
  }

 private:
  Ref<SceneObject> GDPRPopup;
  Ref<Button> interstitialButton;
  Ref<Button> rewardedButton;
  Ref<Text> coinText;
  int coins = 0;
};

}  // namespace fw
