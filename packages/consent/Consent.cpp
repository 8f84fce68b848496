#include "packages/consent/Consent.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/ui/UiBuild.h"
#include "packages/consent/ConsentDialogView.h"

namespace fw {

const char* consentStateName(ConsentState state) {
  switch (state) {
    case ConsentState::Unknown: return "Unknown";
    case ConsentState::No: return "No";
    case ConsentState::Yes: return "Yes";
  }
  return "Unknown";
}

ConsentDialogSpec ConsentDialogSpec::termsOfService(const std::string& termsUrl, const std::string& privacyUrl) {
  ConsentDialogSpec s;
  s.name = "TermsDialog";
  s.title = "Terms of Service";
  s.text =
      "Before you play, please read our Terms of Service and our Privacy Policy. By tapping Accept you agree "
      "to them.";
  s.links = {{"Terms of Service", termsUrl}, {"Privacy Policy", privacyUrl}};
  s.acceptsTerms = true;
  return s;
}

ConsentDialogSpec ConsentDialogSpec::withSwitch(const std::string& id, const std::string& title,
                                                const std::string& description, bool initial) {
  ConsentDialogSpec s;
  s.name = "ConsentDialog";
  s.title = "Your choices";
  s.text = "Adverts keep the game free. Choose how they may use what you do in the game.";
  s.switches = {{id, title, description, initial}};
  s.acceptLabel = "Save";
  s.declineLabel = "Decline";
  return s;
}

Consent& Consent::of(World& world) { return world.system<Consent>(); }

// ---------------------------------------------------------------- rules

namespace {

// Where consent rules for personalised adverts apply: the European Economic
// Area, the United Kingdom and Switzerland.
constexpr const char* kConsentRegions[] = {"AT", "BE", "BG", "CH", "CY", "CZ", "DE", "DK", "EE", "ES", "FI",
                                           "FR", "GB", "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU",
                                           "LV", "MT", "NL", "NO", "PL", "PT", "RO", "SE", "SI", "SK"};

}  // namespace

std::string Consent::systemLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return "";
}

bool Consent::localeMayNeedConsent(const std::string& locale) {
  // language[_REGION][.encoding][@modifier]
  const size_t under = locale.find('_');
  if (under == std::string::npos) return true;
  std::string region = locale.substr(under + 1, 2);
  if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0])) ||
      !std::isalpha(static_cast<unsigned char>(region[1])))
    return true;
  for (char& c : region) c = char(std::toupper(static_cast<unsigned char>(c)));
  if (region == "UK") region = "GB";
  return std::any_of(std::begin(kConsentRegions), std::end(kConsentRegions),
                     [&](const char* r) { return region == r; });
}

bool Consent::rulesApply() const {
  const SettingsStore& s = world_.settings();
  const int stored = s.getInt(kRulesOverrideKey, -1);
  if (stored == 0 || stored == 1) return stored == 1;
  return localeMayNeedConsent(systemLocale());
}

// ---------------------------------------------------------------- answers

bool Consent::termsAccepted() const { return world_.settings().getInt(kTermsKey, 0) == 1; }

ConsentState Consent::state(const std::string& id) const {
  switch (world_.settings().getInt(kStatePrefix + id, -1)) {
    case 1: return ConsentState::Yes;
    case 0: return ConsentState::No;
    default: return ConsentState::Unknown;  // none, or nothing readable
  }
}

void Consent::setState(const std::string& id, ConsentState state) {
  SettingsStore& s = world_.settings();
  if (state == ConsentState::Unknown)
    s.deleteKey(kStatePrefix + id);
  else
    s.setInt(kStatePrefix + id, state == ConsentState::Yes ? 1 : 0);
  s.save();
}

void Consent::answer(ConsentDialog& dialog, const ConsentDialogSpec& spec, bool accepted,
                     const std::vector<bool>& switches) {
  for (size_t i = 0; i < spec.switches.size(); ++i) {
    const bool on = accepted && i < switches.size() && switches[i];
    setState(spec.switches[i].id, on ? ConsentState::Yes : ConsentState::No);
  }
  if (accepted && spec.acceptsTerms) {
    world_.settings().setInt(kTermsKey, 1);
    world_.settings().save();
  }
  dialog.accepted = accepted;
  dialog.closed = true;
}

// ---------------------------------------------------------------- dialogs

std::shared_ptr<ConsentDialog> Consent::show(const ConsentDialogSpec& spec, std::function<void()> closed) {
  auto dialog = std::make_shared<ConsentDialog>();
  dialog->name = spec.name;
  SceneObject& root = makeScreenCanvas(world_, spec.name, 1100, true);
  root.addComponent<ConsentDialogView>().build(spec, dialog, std::move(closed));
  return dialog;
}

WaitUntil Consent::waitFor(std::shared_ptr<const ConsentDialog> dialog) {
  return waitUntil([dialog = std::move(dialog)] { return !dialog || dialog->closed; });
}

}  // namespace fw
