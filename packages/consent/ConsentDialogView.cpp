#include "packages/consent/ConsentDialogView.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/render/WebAddress.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiBuild.h"

namespace fw {

FW_REGISTER_TYPE(ConsentDialogView);

namespace {

const Color kShade{0.0f, 0.0f, 0.03f, 0.8f};
const Color kPanel{0.06f, 0.08f, 0.18f, 0.98f};
const Color kGold{1.0f, 0.8f, 0.35f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kSoft{0.78f, 0.82f, 0.92f, 1};
const Color kLink{0.55f, 0.75f, 1.0f, 1};

}  // namespace

void ConsentDialogView::build(const ConsentDialogSpec& spec, std::shared_ptr<ConsentDialog> dialog,
                              std::function<void()> closed) {
  spec_ = spec;
  dialog_ = std::move(dialog);
  closed_ = std::move(closed);
  World& w = world();

  // The shade takes every touch around the panel.
  SceneObject& shade = makeElement(object(), spec.name + "Shade", Vec2(0), Vec2(1));
  addImage(shade, kShade);
  SceneObject& panel = makeElement(shade, spec.name + "Panel", {0.2f, 0.1f}, {0.8f, 0.9f});
  Image& back = addImage(panel, kPanel, Sprite::rounded(64, 64, 18));
  back.type = ImageType::Sliced;

  makeLabel(panel, spec.name + "Title", spec.title, 36, kGold, {0.05f, 0.86f}, {0.95f, 0.97f});
  Text& text =
      makeLabel(panel, spec.name + "Text", spec.text, 22, kSoft, {0.07f, 0.66f}, {0.93f, 0.85f}, TextAnchor::UpperLeft);
  text.wrap = true;

  // Links: one button each, opening the system browser.
  const float linkTop = 0.62f;
  for (size_t i = 0; i < spec.links.size(); ++i) {
    const float y1 = linkTop - 0.12f * float(i);
    const std::string url = spec.links[i].url;
    World* world = &w;
    makeButton(panel, spec.name + "Link" + std::to_string(i + 1), spec.links[i].label, {0.2f, y1 - 0.1f}, {0.8f, y1},
               [world, url] { openWebAddress(*world, url); }, {0.12f, 0.16f, 0.32f, 0.95f})
        .object()
        .getComponentInChildren<Text>()
        ->setColor(kLink);
  }

  // Switch sections: a switch, its title and its description.
  const float switchTop = spec.links.empty() ? 0.64f : linkTop - 0.12f * float(spec.links.size());
  for (size_t i = 0; i < spec.switches.size(); ++i) {
    const ConsentSwitch& s = spec.switches[i];
    const float y1 = switchTop - 0.3f * float(i);
    SceneObject& row = makeElement(panel, spec.name + "Section" + s.id, {0.05f, y1 - 0.28f}, {0.95f, y1});
    addImage(row, {1, 1, 1, 0.05f}, nullptr, false);
    SceneObject& sw = makeElement(row, spec.name + "Switch" + s.id, {0.8f, 0.55f}, {0.97f, 0.95f});
    Image& track = addImage(sw, {0.25f, 0.28f, 0.4f, 1}, Sprite::rounded(64, 32, 16));
    track.type = ImageType::Sliced;
    SceneObject& check = makeElement(sw, "On", Vec2(0), Vec2(1), -3);
    Image& on = addImage(check, {0.3f, 0.75f, 0.4f, 1}, Sprite::rounded(64, 32, 16), false);
    on.type = ImageType::Sliced;
    makeLabel(check, "Label", "ON", 18, kWhite, Vec2(0), Vec2(1));
    Toggle& toggle = sw.addComponent<Toggle>();
    toggle.graphic = on;
    toggle.setIsOnWithoutNotify(s.initial);
    switches_.emplace_back(toggle);
    makeLabel(row, spec.name + "SectionTitle", s.title, 26, kWhite, {0.03f, 0.6f}, {0.78f, 0.95f},
              TextAnchor::MiddleLeft);
    Text& d = makeLabel(row, spec.name + "SectionText", s.description, 18, kSoft, {0.03f, 0.04f}, {0.97f, 0.58f},
                        TextAnchor::UpperLeft);
    d.wrap = true;
  }

  const bool decline = !spec.declineLabel.empty();
  makeButton(panel, spec.name + "Accept", spec.acceptLabel, {decline ? 0.54f : 0.3f, 0.04f},
             {decline ? 0.94f : 0.7f, 0.15f}, [this] { finish(true); }, {0.85f, 0.45f, 0.16f, 0.95f});
  if (decline)
    makeButton(panel, spec.name + "Decline", spec.declineLabel, {0.06f, 0.04f}, {0.46f, 0.15f},
               [this] { finish(false); });
}

void ConsentDialogView::finish(bool accepted) {
  if (!dialog_ || dialog_->closed) return;
  std::vector<bool> values;
  for (const Ref<Toggle>& t : switches_) values.push_back(t && t->isOn());
  World& w = world();
  Consent::of(w).answer(*dialog_, spec_, accepted, values);
  w.destroy(object());
  if (auto closed = std::exchange(closed_, {})) closed();
}

}  // namespace fw
