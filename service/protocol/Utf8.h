// Reading UTF-8 one character at a time, strictly: overlong forms,
// surrogates, values past U+10FFFF and cut sequences are not characters.
//
//   std::uint32_t cp;
//   for (std::size_t i = 0, n; i < s.size(); i += n)
//     if ((n = decodeUtf8(s, i, cp)) == 0) return false;  // broken at i
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fw::service {

// The length of the well-formed character at s[i] (1 to 4) with its code
// point in `cp`; 0 when the bytes there do not form one.
std::size_t decodeUtf8(std::string_view s, std::size_t i, std::uint32_t& cp);

}  // namespace fw::service
