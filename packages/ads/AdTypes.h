/*
 * The words of the ads kit: the kinds of advert, what happened to one, where
 * a banner goes and what one request asks a network for.
 */
#pragma once

#include <string>

namespace fw {

enum class AdKind { Interstitial, Rewarded, Banner };
// Shown: on the screen. Closed: the player closed it (a banner: hidden).
// Completed: a rewarded video ran to its end. Skipped: a rewarded video
// closed before its end, or a request that could not be served.
enum class AdWhat { Shown, Closed, Completed, Skipped };
enum class BannerPosition { Top, Bottom };
enum class BannerType { Banner, SmartBanner, Adaptive };

const char* adKindName(AdKind kind);  // "interstitial", "rewarded", "banner"
const char* adWhatName(AdWhat what);  // "shown", "closed", "completed", "skipped"

struct AdRequest {
  // Whether the advert may be chosen from what the player does (the consent answer).
  bool personalised = false;
  // The scene the player is in when the advert is asked for.
  std::string scene;
};

}  // namespace fw
