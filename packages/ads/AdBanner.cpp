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
// (a look pad, a panel's backdrop). Hidden panels (a canvas group that lets
// touches through) are passed over whole, which is most of the game's.
void collectControls(const SceneObject& o, const SceneObject& own, float screenArea, bool groupsShown,
                     std::vector<Rect>& out) {
  if (!o.activeSelf() || &o == &own) return;
  for (const CanvasGroup* g : o.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    if (g->ignoreParentGroups) groupsShown = true;
    if (!g->blocksRaycasts || g->alpha <= 0) groupsShown = false;
  }
  if (!groupsShown) {
    // Only a group below that ignores its parents' can show something.
    const auto groups = o.getComponentsInChildren<CanvasGroup>();
    if (std::none_of(groups.begin(), groups.end(), [](const CanvasGroup* g) { return g->ignoreParentGroups; })) return;
  }
  if (groupsShown && takesPresses(o)) {
    for (const Graphic* g : o.getComponents<Graphic>()) {
      if (!g->enabled() || !g->raycastTarget()) continue;
      const RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      const Rect r = rt->worldRect();
      if (r.width * r.height < 0.25f * screenArea) out.push_back(r);
      break;
    }
  }
  for (const Transform* c : o.transform().children()) collectControls(c->object(), own, screenArea, groupsShown, out);
}

std::vector<Rect> controlsOnScreen(const std::vector<Ref<Canvas>>& canvases, const SceneObject& own, Vec2 screen) {
  std::vector<Rect> out;
  for (const Ref<Canvas>& c : canvases) {
    // A canvas inside another one is walked with it.
    if (!c || !c->enabled() || !c->object().activeInHierarchy() || !c->isRoot()) continue;
    collectControls(c->object(), own, screen.x * screen.y, true, out);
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
