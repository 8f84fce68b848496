#include "packages/ads/AdBanner.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "packages/ads/BannerLayout.h"
#include "packages/ads/HouseCreative.h"

namespace fw {

FW_REGISTER_TYPE(AdBanner);

namespace {

// The banner picture's width over its height.
constexpr float kPictureAspect = 6.4f;

bool takesPresses(const SceneObject& o) {
  return o.getComponent<PointerDownHandler>() || o.getComponent<PointerClickHandler>() || o.getComponent<DragHandler>();
}

// The screen rectangles of the controls the banner must leave free: what
// takes a press on the shown overlay canvases, short of whole-screen areas
// (a look pad, a panel's backdrop).
std::vector<Rect> controlsOnScreen(const std::vector<Ref<Canvas>>& canvases, const SceneObject& own, Vec2 screen) {
  std::vector<Rect> out;
  std::vector<Graphic*> graphics;
  for (const Ref<Canvas>& c : canvases) {
    // A canvas inside another one is walked with it.
    if (!c || !c->enabled() || !c->object().activeInHierarchy() || !c->isRoot()) continue;
    for (Graphic* g : c->object().getComponentsInChildren<Graphic>()) graphics.push_back(g);
  }
  for (Graphic* g : graphics) {
    if (!g->enabled() || !g->raycastTarget()) continue;
    const SceneObject& o = g->object();
    if (o.transform().isChildOf(own.transform())) continue;
    const Canvas* canvas = g->canvas();
    if (!canvas || !canvas->isOverlay() || !takesPresses(o)) continue;
    if (!CanvasGroup::effectiveBlocksRaycasts(o) || CanvasGroup::effectiveAlpha(o) <= 0) continue;
    const RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    const Rect r = rt->worldRect();
    if (r.width * r.height >= 0.25f * screen.x * screen.y) continue;
    out.push_back(r);
  }
  return out;
}

}  // namespace

void AdBanner::begin(BannerPosition position, BannerType type, std::shared_ptr<const HouseCreativeArt> art) {
  position_ = position;
  type_ = type;
  art_ = std::move(art);
  SceneObject& strip = makeElement(object(), "AdBannerStrip", Vec2(0), Vec2(0));
  RectTransform::of(strip).setPivot(Vec2(0));
  addImage(strip, {0.06f, 0.08f, 0.17f, 0.97f});
  SceneObject& picture = makeElement(strip, "AdBannerPicture", Vec2(0), Vec2(0, 1));
  RectTransform::of(picture).setPivot({0, 0.5f});
  addImage(picture, Color::white(), art_ ? art_->banner : nullptr, false);
  const HouseCreative* c = art_ ? art_->creative.get() : nullptr;
  Text& line = makeLabel(strip, "AdBannerLine", c ? c->headline : "", 18, {1.0f, 0.8f, 0.35f, 1}, Vec2(0), Vec2(1),
                         TextAnchor::MiddleRight);
  RectTransform::of(line.object()).setSizeDelta({-16, 0});
  strip_ = strip;
  picture_ = RectTransform::of(picture);
  layout();
}

void AdBanner::setPlacement(BannerPosition position, BannerType type) {
  position_ = position;
  type_ = type;
  layout();
}

void AdBanner::onFrame() { layout(); }

void AdBanner::layout() {
  if (!strip_) return;
  UiSystem& ui = world().system<UiSystem>();
  const Vec2 screen = ui.screenSize();
  const Canvas* canvas = getComponent<Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
  // Sizes in canvas units, as a phone's banners go by density.
  Vec2 wanted{320 * scale, 50 * scale};
  if (type_ != BannerType::Banner) wanted.x = screen.x;
  if (type_ == BannerType::Adaptive) wanted.y = std::clamp(screen.y / scale * 0.1f, 50.0f, 90.0f) * scale;
  // The canvases the controls are on: those of the objects made since the
  // last look (a scene, a template's copy), kept while they last.
  World& w = world();
  for (SceneObject* o : w.objectsAfter(lastSeen_)) {
    for (Canvas* c : o->getComponents<Canvas>())
      if (c->isOverlay() && o != &object()) canvases_.emplace_back(*c);
  }
  lastSeen_ = w.lastObjectId();
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
  placed_ = placeBanner(screen, wanted, 320 * scale, position_, controlsOnScreen(canvases_, object(), screen));
  strip_->setActive(placed_.has_value());
  if (!placed_) return;
  RectTransform& rt = RectTransform::of(*strip_);
  rt.setAnchoredPosition(placed_->min() / scale);
  rt.setSizeDelta(placed_->size() / scale);
  const float h = placed_->height / scale;
  picture_->setSizeDelta({std::min(h * kPictureAspect, placed_->width / scale), 0});
}

}  // namespace fw
