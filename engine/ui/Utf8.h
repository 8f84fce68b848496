/*
 * Small helpers for UTF-8 text as typed by players: counting, cutting and
 * erasing by character (code point) rather than by byte, so a length cap
 * never splits a character in two.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fw::utf8 {

size_t length(std::string_view s);
// Byte offset of the character with the given index (s.size() past the end).
size_t offsetOf(std::string_view s, size_t index);
// The first `count` characters.
std::string prefix(std::string_view s, size_t count);
// Removes the character at index (nothing when out of range).
std::string eraseAt(std::string_view s, size_t index);
std::string insertAt(std::string_view s, size_t index, std::string_view insert);
// Drops bytes that do not form valid UTF-8 and control characters, so typed
// text cannot smuggle line breaks or terminal codes into a one-line field.
std::string sanitizeTyped(std::string_view s);

}  // namespace fw::utf8
