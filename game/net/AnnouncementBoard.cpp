#include "game/net/AnnouncementBoard.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Utf8.h"
#include "packages/messaging/Messaging.h"

namespace fw {

FW_REGISTER_TYPE(AnnouncementBoard);

namespace {
// The band in a 1280 x 720 design space: below the HUD's top row (the shop
// strip and the menu button), between the chat buttons on the left and the
// item buttons on the right; four lines hold the longest text.
constexpr float kDesignWidth = 1280;
constexpr float kDesignHeight = 720;
constexpr Rect kBand{340, 108, 600, 96};
constexpr int kFontSize = 20;
constexpr float kPadding = 8;

// As tall as the text's lines need, so a short line covers little of the
// menus beneath; the whole band when the font is not there to ask.
float bandHeight(const std::string& text) {
  const auto& font = Font::defaultFont();
  if (!font) return kBand.height;
  const auto lines = font->wrapLines(text, kFontSize, kBand.width - 2 * kPadding);
  const float needed = float(std::max<size_t>(1, lines.size())) * font->lineHeight(kFontSize) + 2 * kPadding;
  return std::min(kBand.height, needed);
}
}  // namespace

AnnouncementBoard& AnnouncementBoard::install(World& world) {
  if (AnnouncementBoard* board = world.findFirst<AnnouncementBoard>()) return *board;
  SceneObject& holder = world.createObject("Announcements");
  world.keepAcrossSceneLoads(holder);
  return holder.addComponent<AnnouncementBoard>();
}

std::string AnnouncementBoard::shown() const { return lines_.empty() ? std::string() : lines_.front().text; }

void AnnouncementBoard::onCreate() {
  subscription_ = Messaging::of(world()).subscribeMessages([this](const PushMessage& m) { show(m); });
  style_.normal.textColor = Color{1.0f, 0.93f, 0.7f, 1};
  style_.normal.background = Color{0.12f, 0.14f, 0.3f, 0.7f};
  style_.fontSize = kFontSize;
  style_.alignment = TextAnchor::MiddleCenter;
  style_.wordWrap = true;
  style_.richText = false;
}

void AnnouncementBoard::onDestroy() {
  if (Messaging* kit = world().findSystem<Messaging>()) kit->unsubscribe(subscription_);
}

void AnnouncementBoard::onAnnouncement(const std::string& from, const std::string& text) {
  Messaging::of(world()).deliver({from, text});
}

void AnnouncementBoard::show(const PushMessage& message) {
  Line line{utf8::prefix(utf8::sanitizeTyped(message.text), kMaxShownCharacters), kShowSeconds};
  if (line.text.empty()) return;
  line.height = bandHeight(line.text);
  // Older lines waiting their turn make room; the one on screen stays.
  while (lines_.size() > kMaxWaiting) lines_.erase(lines_.begin() + 1);
  lines_.push_back(std::move(line));
}

void AnnouncementBoard::onFrame() {
  if (lines_.empty()) return;
  // Wall-clock seconds: a paused game still takes the line down.
  lines_.front().timer -= static_cast<float>(world().time().unscaledDeltaTime());
  if (lines_.front().timer <= 0) lines_.pop_front();
}

void AnnouncementBoard::onGui() {
  if (lines_.empty()) return;
  const Vec2 screen = Gui::screenSize();
  Gui::setMatrix(glm::scale(Mat4(1), Vec3(screen.x / kDesignWidth, screen.y / kDesignHeight, 1)));
  const Line& line = lines_.front();
  Gui::box({kBand.x, kBand.y, kBand.width, line.height}, line.text, style_);
}

}  // namespace fw
