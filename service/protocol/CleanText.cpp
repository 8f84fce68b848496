#include "service/protocol/CleanText.h"

#include "service/protocol/Utf8.h"

#include <cstdint>

namespace fw::service {
namespace {

bool isControl(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f); }

}  // namespace

std::string cleanText(std::string_view raw, std::size_t maxBytes) {
  std::string out;
  for (std::size_t i = 0; i < raw.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = decodeUtf8(raw, i, cp);
    if (n == 0) {
      ++i;
      continue;
    }
    if (cp == '\t') {
      out += ' ';
    } else if (!isControl(cp)) {
      out.append(raw.substr(i, n));
    }
    i += n;
  }
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  out.erase(0, first);
  if (out.size() > maxBytes) {
    std::size_t cut = maxBytes;
    // Back to the start of the character the cut falls in.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
  }
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

}  // namespace fw::service
