// Makes outside text fit to send and show: an operator's line, a setting.
//
//   const std::string line = cleanText(raw, limits::kMaxAnnouncement);
//
// Bytes that do not form UTF-8 (or form it overlong, as surrogates or past
// U+10FFFF) are dropped, tabs become spaces, every other control character
// (C0, DEL, C1) is removed, spaces at either end go, and what is left is cut
// to at most maxBytes without splitting a character. The result always
// passes isCleanUtf8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw::service {

std::string cleanText(std::string_view raw, std::size_t maxBytes);

}  // namespace fw::service
