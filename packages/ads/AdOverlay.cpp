#include "packages/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "packages/ads/HouseCreative.h"

namespace fw {

FW_REGISTER_TYPE(AdOverlay);

namespace {

const Color kBackdrop{0.02f, 0.03f, 0.08f, 0.96f};
const Color kGold{1.0f, 0.8f, 0.35f, 1};
const Color kSoft{0.78f, 0.82f, 0.92f, 1};

}  // namespace

void AdOverlay::begin(AdKind kind, std::shared_ptr<const HouseCreativeArt> art, double closableAfter,
                      double rewardedSeconds, AdNetwork::Report report) {
  kind_ = kind;
  art_ = std::move(art);
  closableAfter_ = closableAfter;
  length_ = rewardedSeconds;
  report_ = std::move(report);
  SceneObject& root = object();

  // The backdrop takes every touch that lands on the advert.
  SceneObject& backdrop = makeElement(root, "AdBackdrop", Vec2(0), Vec2(1));
  addImage(backdrop, kBackdrop);
  makeLabel(backdrop, "AdTag", kind == AdKind::Rewarded ? "Advert · reward" : "Advert", 18, kSoft, {0.02f, 0.92f},
            {0.3f, 0.98f}, TextAnchor::MiddleLeft);

  SceneObject& picture = makeElement(backdrop, "AdPicture", {0.14f, 0.27f}, {0.86f, 0.9f});
  picture_ = addImage(picture, Color::white(), art_ ? art_->picture : nullptr, false);
  picture_->preserveAspect = true;

  const HouseCreative* c = art_ ? art_->creative.get() : nullptr;
  makeLabel(backdrop, "AdHeadline", c ? c->headline : "", 34, kGold, {0.08f, 0.15f}, {0.92f, 0.26f});
  makeLabel(backdrop, "AdLine", c ? c->line : "", 22, kSoft, {0.1f, 0.04f}, {0.9f, 0.15f});

  countdown_ =
      makeLabel(backdrop, "AdCountdown", "", 22, kSoft, {0.62f, 0.92f}, {0.84f, 0.98f}, TextAnchor::MiddleRight);
  close_ = makeButton(backdrop, "AdClose", "", {0.86f, 0.91f}, {0.98f, 0.985f}, [this] { close(); },
                      {0.85f, 0.45f, 0.16f, 0.95f});
  closeLabel_ = close_->object().getComponentInChildren<Text>();
  refresh();
}

bool AdOverlay::closable() const { return kind_ == AdKind::Rewarded || elapsed_ >= closableAfter_; }

void AdOverlay::onFrame() {
  if (closed_) return;
  if (!shown_) {
    shown_ = true;
    report_(kind_, AdWhat::Shown, art_ && art_->creative ? art_->creative->id : "");
  } else {
    elapsed_ += world().time().unscaledDeltaTime();
  }
  if (kind_ == AdKind::Rewarded && !completed_ && elapsed_ >= length_) {
    completed_ = true;
    report_(kind_, AdWhat::Completed, art_ && art_->creative ? art_->creative->id : "");
  }
  refresh();
}

void AdOverlay::refresh() {
  if (kind_ == AdKind::Rewarded) {
    if (art_ && !art_->frames.empty() && picture_) {
      const double fps = art_->creative ? art_->creative->fps : 6;
      const size_t f = size_t(elapsed_ * fps) % art_->frames.size();
      if (f != frame_ || !shown_) picture_->setSprite(art_->frames[f]);
      frame_ = f;
    }
    const int left = int(std::ceil(std::max(0.0, length_ - elapsed_)));
    countdown_->setText(completed_ ? "Reward earned" : "Reward in " + std::to_string(left));
    closeLabel_->setText(completed_ ? "Close" : "Skip");
    return;
  }
  const bool canClose = closable();
  close_->object().setActive(canClose);
  const int left = int(std::ceil(std::max(0.0, closableAfter_ - elapsed_)));
  countdown_->setText(canClose ? "" : "Close in " + std::to_string(left));
  closeLabel_->setText("Close");
}

void AdOverlay::close() {
  if (closed_ || !closable()) return;
  closed_ = true;
  const std::string id = art_ && art_->creative ? art_->creative->id : "";
  World& w = world();
  w.destroy(object());
  if (kind_ == AdKind::Rewarded && !completed_)
    report_(kind_, AdWhat::Skipped, id);
  else
    report_(kind_, AdWhat::Closed, id);
}

}  // namespace fw
