/*
 * The consent kit (one per world): whether consent rules apply to the
 * player, whether the terms of service were accepted, the player's answer
 * for each consent section, and dialogs that ask for them. Answers are kept
 * in the stored settings; an answer that cannot be read counts as Unknown.
 *
 *   Consent& consent = Consent::of(world());
 *   consent.rulesApply();                                   // locale, or the stored override
 *   auto terms = consent.show(ConsentDialogSpec::termsOfService(termsUrl, privacyUrl),
 *                             [this] { onMenuClosed(); });
 *   auto dialog = consent.show(ConsentDialogSpec::withSwitch("Ads", "Ads Personalization", text, true));
 *   co_await Consent::waitFor(dialog);                     // in a routine
 *   if (consent.state("Ads") == ConsentState::Yes) ...
 *
 * A dialog is a modal overlay: a title, text, links (opened in the system
 * browser, http and https only), switch sections, and accept and decline
 * buttons. Accept stores each switch as it stands (and, for the terms,
 * their acceptance); decline stores No for every switch. Either closes the
 * dialog; the closed action then runs once, on the main thread.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class World;

enum class ConsentState { Unknown, No, Yes };
const char* consentStateName(ConsentState state);  // "Unknown", "No", "Yes"

struct ConsentLink {
  std::string label;
  std::string url;
};

struct ConsentSwitch {
  std::string id;
  std::string title;
  std::string description;
  bool initial = true;
};

struct ConsentDialogSpec {
  // The dialog's object name; its buttons are <name>Accept, <name>Decline,
  // <name>Link<n> and its switches <name>Switch<id>.
  std::string name = "ConsentDialog";
  std::string title;
  std::string text;
  std::vector<ConsentLink> links;
  std::vector<ConsentSwitch> switches;
  std::string acceptLabel = "Accept";
  std::string declineLabel;  // empty: no decline button
  bool acceptsTerms = false;

  static ConsentDialogSpec termsOfService(const std::string& termsUrl, const std::string& privacyUrl);
  static ConsentDialogSpec withSwitch(const std::string& id, const std::string& title, const std::string& description,
                                      bool initial);
};

// A shown dialog; it outlives the dialog's objects.
struct ConsentDialog {
  std::string name;
  bool closed = false;
  bool accepted = false;
};

class Consent : public WorldSystem {
 public:
  static constexpr const char* kRulesOverrideKey = "consentRulesApply";
  static constexpr const char* kTermsKey = "consentTermsAccepted";
  static constexpr const char* kStatePrefix = "consentState.";

  explicit Consent(World& world) : world_(world) {}
  static Consent& of(World& world);

  // The stored override (1 or 0) when there is one, else the locale's region.
  bool rulesApply() const;
  // Whether the region of a locale ("de_DE.UTF-8") may fall under consent
  // rules; a locale without a region may.
  static bool localeMayNeedConsent(const std::string& locale);
  // LC_ALL, LC_MESSAGES or LANG, the first set.
  static std::string systemLocale();

  bool termsAccepted() const;
  ConsentState state(const std::string& id) const;
  void setState(const std::string& id, ConsentState state);

  std::shared_ptr<ConsentDialog> show(const ConsentDialogSpec& spec, std::function<void()> closed = {});
  // For a routine: resumes once the dialog has closed.
  static WaitUntil waitFor(std::shared_ptr<const ConsentDialog> dialog);

  // The dialog's answer, as its buttons give it (tests, the dialog itself).
  void answer(ConsentDialog& dialog, const ConsentDialogSpec& spec, bool accepted, const std::vector<bool>& switches);

 private:
  World& world_;
};

}  // namespace fw
