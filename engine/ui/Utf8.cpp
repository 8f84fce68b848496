/*
 * Works on raw bytes: a character starts at each byte that is not a continuation byte, so counting
 * and indexing do no validation. Cutting, erasing and inserting first turn a character index into
 * a byte offset through offsetOf(). Its s.size() for a missing character makes prefix() return the
 * whole text and insertAt() append. Only sanitizeTyped() looks at whole sequences.
 */
#include "engine/ui/Utf8.h"

namespace fw::utf8 {

namespace {
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the valid sequence starting at s[i], or 0 when it is not valid.
size_t sequenceLength(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  if (c < 0x80) return 1;
  // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
  if ((c & 0xE0) == 0xC0 && c >= 0xC2)
    n = 2;
  else if ((c & 0xF0) == 0xE0)
    n = 3;
  else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
    n = 4;
  else
    return 0;
  // Must come before the loop, which would otherwise read past a sequence cut off at the end.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if (!isContinuation(static_cast<unsigned char>(s[i + k]))) return 0;
  }
  return n;
}
}  // namespace

size_t length(std::string_view s) {
  size_t n = 0;
  for (const char c : s) {
    if (!isContinuation(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

size_t offsetOf(std::string_view s, size_t index) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // In "aéb", é takes bytes 1 and 2, so index 2 gives offset 3.
    if (isContinuation(static_cast<unsigned char>(s[i]))) continue;
    if (seen == index) return i;
    ++seen;
  }
  return s.size();
}

std::string prefix(std::string_view s, size_t count) { return std::string(s.substr(0, offsetOf(s, count))); }

std::string eraseAt(std::string_view s, size_t index) {
  const size_t from = offsetOf(s, index);
  if (from >= s.size()) return std::string(s);
  const size_t to = offsetOf(s, index + 1);
  return std::string(s.substr(0, from)) + std::string(s.substr(to));
}

std::string insertAt(std::string_view s, size_t index, std::string_view insert) {
  const size_t at = offsetOf(s, index);
  return std::string(s.substr(0, at)) + std::string(insert) + std::string(s.substr(at));
}

std::string sanitizeTyped(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = sequenceLength(s, i);
    // Skips one byte only, so a valid character right after a broken one survives.
    if (n == 0) {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (!(n == 1 && (c < 0x20 || c == 0x7F))) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace fw::utf8
