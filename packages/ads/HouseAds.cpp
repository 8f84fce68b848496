#include "packages/ads/HouseAds.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiBuild.h"
#include "packages/ads/AdBanner.h"
#include "packages/ads/AdOverlay.h"
#include "packages/ads/HouseCreative.h"

namespace fw {

namespace {

int slot(AdKind kind) { return kind == AdKind::Rewarded ? 1 : 0; }

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

bool HouseCreative::serves(AdKind kind) const { return contains(kinds, adKindName(kind)); }
bool HouseCreative::suits(const std::string& scene) const { return contains(audience, scene); }

// One advert being fetched: its pictures decoded one a frame.
struct HouseAds::Loading {
  AdKind kind;
  std::shared_ptr<HouseCreativeArt> art;
  std::vector<std::string> files;
  size_t next = 0;
};

HouseAds::HouseAds() : HouseAds(Timing{}) {}
HouseAds::HouseAds(Timing timing) : timing_(timing) {}
HouseAds::~HouseAds() = default;

void HouseAds::start(World& world, Report report) {
  world_ = &world;
  report_ = std::move(report);
}

bool HouseAds::readInventory() {
  if (inventoryRead_) return *inventoryRead_;
  inventoryRead_ = false;
  const auto file = world_->content().root() / kInventory;
  std::ifstream in(file);
  if (!in) {
    world_->log().error(std::string("house ads: cannot read ") + file.string());
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const auto doc = nlohmann::json::parse(text.str(), nullptr, true, true);
    for (const auto& c : doc.at("creatives")) {
      auto creative = std::make_shared<HouseCreative>();
      creative->id = c.at("id").get<std::string>();
      creative->headline = c.value("headline", "");
      creative->line = c.value("line", "");
      creative->kinds = c.value("kinds", std::vector<std::string>{});
      creative->audience = c.value("audience", std::vector<std::string>{});
      creative->picture = c.value("picture", "");
      creative->banner = c.value("banner", "");
      creative->frames = c.value("frames", std::vector<std::string>{});
      creative->fps = std::clamp(c.value("fps", 6.0), 1.0, 60.0);
      creatives_.push_back(std::move(creative));
    }
  } catch (const std::exception& e) {
    creatives_.clear();
    world_->log().error(std::string("house ads: ") + file.string() + ": " + e.what());
    return false;
  }
  inventoryRead_ = true;
  return true;
}

std::vector<std::string> HouseAds::creativeIds() {
  std::vector<std::string> ids;
  if (world_ && readInventory())
    for (const auto& c : creatives_) ids.push_back(c->id);
  return ids;
}

const HouseCreative* HouseAds::pick(AdKind kind, const AdRequest& request) {
  const size_t n = creatives_.size();
  size_t& turn = turn_[int(kind)];
  // Personalised: the next in turn that suits the player's scene; else, or
  // when none does, simply the next in turn.
  for (int pass = request.personalised ? 0 : 1; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const HouseCreative& c = *creatives_[(turn + i) % n];
      if (!c.serves(kind) || (pass == 0 && !c.suits(request.scene))) continue;
      turn = (turn + i + 1) % n;
      return &c;
    }
  }
  return nullptr;
}

std::shared_ptr<const Sprite> HouseAds::sprite(const std::string& path) {
  try {
    return world_->content().asset<Sprite>(path).shared();
  } catch (const std::exception& e) {
    world_->log().error("house ads: " + std::string(e.what()));
    return nullptr;
  }
}

void HouseAds::load(AdKind kind, const AdRequest& request) {
  if (!world_ || kind == AdKind::Banner || !readInventory()) return;
  std::erase_if(loading_, [kind](const auto& l) { return l->kind == kind; });
  ready_[slot(kind)].reset();
  const HouseCreative* chosen = pick(kind, request);
  if (!chosen) return;
  auto l = std::make_unique<Loading>();
  l->kind = kind;
  l->art = std::make_shared<HouseCreativeArt>();
  for (const auto& c : creatives_)
    if (c.get() == chosen) l->art->creative = c;
  l->files.push_back(chosen->picture);
  if (kind == AdKind::Rewarded)
    for (const std::string& f : chosen->frames) l->files.push_back(f);
  loading_.push_back(std::move(l));
}

void HouseAds::update() {
  for (auto& l : loading_) {
    if (l->next < l->files.size()) {
      auto s = sprite(l->files[l->next]);
      if (!s) {
        l.reset();
        continue;
      }
      if (l->next == 0)
        l->art->picture = s;
      else
        l->art->frames.push_back(s);
      ++l->next;
      continue;
    }
    ready_[slot(l->kind)] = l->art;
    l.reset();
  }
  std::erase_if(loading_, [](const auto& l) { return !l; });
}

bool HouseAds::ready(AdKind kind) const { return kind != AdKind::Banner && ready_[slot(kind)] != nullptr; }

bool HouseAds::show(AdKind kind) {
  if (!ready(kind)) return false;
  std::shared_ptr<HouseCreativeArt> art = std::move(ready_[slot(kind)]);
  SceneObject& root = makeScreenCanvas(*world_, "Advert", 1000, true);
  root.addComponent<AdOverlay>().begin(kind, std::move(art), timing_.closableAfter, timing_.rewardedSeconds, report_);
  return true;
}

void HouseAds::showBanner(BannerPosition position, BannerType type, const AdRequest& request) {
  if (!world_ || !readInventory()) return;
  if (banner_) {
    banner_->getComponent<AdBanner>()->setPlacement(position, type);
    return;
  }
  const HouseCreative* chosen = pick(AdKind::Banner, request);
  if (!chosen) return;
  auto art = std::make_shared<HouseCreativeArt>();
  for (const auto& c : creatives_)
    if (c.get() == chosen) art->creative = c;
  art->banner = sprite(chosen->banner);
  SceneObject& root = makeScreenCanvas(*world_, "AdBanner", 900, false);
  root.addComponent<AdBanner>().begin(position, type, art);
  banner_ = root;
  report_(AdKind::Banner, AdWhat::Shown, chosen->id);
}

void HouseAds::hideBanner() {
  if (!banner_) return;
  const AdBanner* b = banner_->getComponent<AdBanner>();
  (void)b;
  world_->destroy(*banner_);
  banner_.reset();
  report_(AdKind::Banner, AdWhat::Closed, "");
}

}  // namespace fw
