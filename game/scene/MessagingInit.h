/*
 * Sets up the push-messaging and analytics kit on its first frame: listens
 * for the kit's token and messages (writing a log line for each) and starts
 * the kit's dependency check; once that has answered, analytics collection
 * is switched on, and an answer other than "Available" is an error line
 * naming it.
 *
 *   {"type": "MessagingInit"}
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

struct PushMessage;

class MessagingInit : public Component {
 public:
  static void describe(TypeBuilder<MessagingInit>&) {}

  void onFirstFrame() override;
  void onDestroy() override;

  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const PushMessage& message);

 private:
  uint64_t tokens_ = 0;
  uint64_t messages_ = 0;
};

}  // namespace fw
