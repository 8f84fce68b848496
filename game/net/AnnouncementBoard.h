/*
 * The room server operator's announcements, on screen. It hands each
 * announcement the networking service reports to the messaging kit as a
 * message (from the server's name), and shows every message the kit delivers
 * for a few seconds in a band at the top of the screen, between the HUD's
 * corner buttons, newest last (at most kMaxWaiting wait their turn).
 *
 * The text comes from outside the game: it is drawn literally (no rich-text
 * tags), without control characters and cut to kMaxShownCharacters.
 *
 * One per game, on an object kept across scene loads, so announcements reach
 * the menu, the lobby and every room scene alike:
 *
 *   AnnouncementBoard::install(world);
 */
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/GuiStyle.h"
#include "service/engine/ServiceReceiver.h"

namespace fw {

struct PushMessage;
class World;

class AnnouncementBoard : public Component, public ServiceReceiver {
 public:
  static constexpr float kShowSeconds = 6;
  static constexpr int kMaxShownCharacters = 200;
  static constexpr size_t kMaxWaiting = 4;

  static void describe(TypeBuilder<AnnouncementBoard>&) {}

  // The world's board: made on an object kept across scene loads the first
  // time, found again afterwards.
  static AnnouncementBoard& install(World& world);

  // The text being shown; empty when nothing is.
  std::string shown() const;

  void onCreate() override;
  void onDestroy() override;
  void onFrame() override;
  void onGui() override;
  void onAnnouncement(const std::string& from, const std::string& text) override;

 private:
  void show(const PushMessage& message);

  struct Line {
    std::string text;
    float timer = 0;   // seconds left on screen once it is at the front
    float height = 0;  // of the band, in the GUI's design space
  };
  std::deque<Line> lines_;
  uint64_t subscription_ = 0;
  GuiStyle style_;
};

}  // namespace fw
