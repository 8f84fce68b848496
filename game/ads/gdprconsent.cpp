#include "game/ads/gdprconsent.h"

#include "engine/core/Content.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/menus/GameLinks.h"
#include "packages/ads/Ads.h"
#include "packages/consent/Consent.h"

namespace fw {

void gdprconsent::describe(TypeBuilder<gdprconsent>& t) {
  t.field("objekv281", &gdprconsent::objekv281)
      .handler("onMenuClosed", &gdprconsent::onMenuClosed)
      .handler("gdpraccepted", &gdprconsent::gdpraccepted)
      .routine("ShowGDPRConsentDialogAndWait", &gdprconsent::ShowGDPRConsentDialogAndWait);
}
FW_REGISTER_TYPE(gdprconsent);

namespace {

const char* trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void gdprconsent::onFirstFrame() {
  World& w = world();
  Consent& consent = Consent::of(w);
  w.log().info(std::string("Terms of Service has been accepted: ") + trueFalse(consent.termsAccepted()));
  w.log().info(std::string("Ads personalization consent state: ") +
               consentStateName(consent.state(ADS_PERSONALIZATION_CONSENT)));
  w.log().info(std::string("Is user possibly located in the EEA: ") + trueFalse(consent.rulesApply()));
  const int p = w.settings().getInt(policyKey, 0);
  objekv281->setActive(w.settings().getInt(kObjectKey, 0) == 1);
  if (p == 1) return;

  const auto links = w.content().resource<GameLinks>("GameLinks");
  const std::string terms = links ? links->termsUrl : "";
  const std::string privacy = links ? links->privacyUrl : "";
  if (!links) w.log().warning("no terms or privacy links: the resource \"GameLinks\" is missing");
  // The dialog may outlive this component (a scene change while it is up).
  Ref<gdprconsent> self(*this);
  consent.show(ConsentDialogSpec::termsOfService(terms, privacy), [self] {
    if (gdprconsent* g = self.get()) g->onMenuClosed();
  });
}

void gdprconsent::onMenuClosed() { startRoutine("ShowGDPRConsentDialogAndWait"); }

Routine gdprconsent::ShowGDPRConsentDialogAndWait() {
  World& w = world();
  Ads::of(w).initialize();
  Consent& consent = Consent::of(w);
  const auto dialog = consent.show(
      ConsentDialogSpec::withSwitch(ADS_PERSONALIZATION_CONSENT, "Ads Personalization", kDescription, true));
  co_await Consent::waitFor(dialog);
  Ads::of(w).setUserConsent(consent.state(ADS_PERSONALIZATION_CONSENT) == ConsentState::Yes);
  gdpraccepted();
}

void gdprconsent::gdpraccepted() {
  World& w = world();
  w.settings().setInt(kObjectKey, 1);
  objekv281->setActive(true);
  w.log().info("Accepted Terms of Service");
  w.settings().setInt(policyKey, 1);
  w.settings().save();
}

}  // namespace fw
