/*
 * The consent flow of the first start: unless the terms were accepted
 * before (stored under `policyKey`), the terms-of-service dialog with the
 * terms and privacy links (the "GameLinks" resource); once it closes, the
 * ads start and the consent dialog asks about "Ads Personalization" (on at
 * first); its answer goes to the ads, and the flow is stored as complete.
 * `objekv281` is shown only once that has happened ("objekv28vum").
 *
 *   {"type": "gdprconsent", "objekv281": {"object": "Menu/AdsReady"}}
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace fw {

class gdprconsent : public Component {
 public:
  static constexpr const char* ADS_PERSONALIZATION_CONSENT = "Ads";
  static constexpr const char* kObjectKey = "objekv28vum";
  static constexpr const char* kDescription =
      "When enabled, you'll see ads that are more relevant to you. Otherwise, you will still receive ads, but they "
      "will no longer be tailored toward you.";

  Ref<SceneObject> objekv281;
  std::string policyKey = "policyv28vum";

  static void describe(TypeBuilder<gdprconsent>& t);

  void onFirstFrame() override;
  void onMenuClosed();
  void gdpraccepted();

 private:
  Routine ShowGDPRConsentDialogAndWait();
};

}  // namespace fw
