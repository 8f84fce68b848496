/*
 * Checks typed room and nick names. Both kinds share problem(), which returns an empty string for
 * an acceptable name and otherwise a sentence saying why not, while isBlankName decodes UTF-8 to
 * find names made only of spaces.
 */
#include "game/net/NameRules.h"

#include "engine/ui/Text.h"
#include "service/engine/NetworkingService.h"

namespace fw {
namespace {

// Code point at `i`, advancing `i`; 0xFFFFFFFF for a broken sequence.
std::uint32_t nextCodePoint(const std::string& s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t length = c < 0x80             ? 1
                             : (c & 0xe0) == 0xc0 ? 2
                             : (c & 0xf0) == 0xe0 ? 3
                             : (c & 0xf8) == 0xf0 ? 4
                                                  : 0;
  // A stray continuation byte or a sequence cut off by the end moves i to the end, so a caller's
  // loop cannot stall.
  if (length == 0 || i + length > s.size()) {
    i = s.size();
    return 0xFFFFFFFF;
  }
  // The lead byte gives its low bits and each following byte six more: E3 80 80 gives 3, then
  // 0xC0, then 0x3000, a wide space.
  std::uint32_t cp = length == 1 ? c : length == 2 ? (c & 0x1f) : length == 3 ? (c & 0x0f) : (c & 0x07);
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += length;
  return cp;
}

bool isSpace(std::uint32_t cp) {
  return cp == ' ' || (cp >= 0x09 && cp <= 0x0d) || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

std::string problem(const std::string& name, std::size_t maxBytes, const std::string& what) {
  if (!isCleanText(name)) return what + " cannot hold control characters.";
  // Counts bytes, not characters, so accented letters use up the limit sooner.
  if (name.size() > maxBytes) return what + " is too long.";
  return {};
}

}  // namespace

bool isBlankName(const std::string& name) {
  for (std::size_t i = 0; i < name.size();) {
    if (!isSpace(nextCodePoint(name, i))) return false;
  }
  return true;
}

std::string roomNameProblem(const std::string& name) { return problem(name, kMaxRoomNameBytes, "A room name"); }

std::string nickNameProblem(const std::string& name) { return problem(name, kMaxNickNameBytes, "A name"); }

bool acceptRoomName(const std::string& name, Text* message) {
  const std::string why = roomNameProblem(name);
  // Set on success too, which clears an earlier refusal.
  if (message) message->setText(why);
  return why.empty();
}

}  // namespace fw
