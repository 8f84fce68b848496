/*
 * Bakes a TrueType file once into an atlas of glyph images and lays text out from it at other
 * sizes. Metrics are kept in pixels at kBakeSize, and the text methods scale them by px /
 * kBakeSize. Strings are read as UTF-8 through nextCodepoint(), and glyph() maps each code to its
 * baked entry. Measuring and layout both split text with wrapLines().
 */
#include "engine/render/Font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fw {

// Decodes one code at i, which must be inside s, and moves i past it. Every path advances i, so
// loops over a string end even on malformed bytes, which give '?'. The bytes C3 A9 become (3 << 6)
// | 0x29 = 0xE9.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return uint8_t(s[k]); };
  const uint8_t c = byte(i);
  int extra = 0;
  uint32_t cp = 0;
  if (c < 0x80) return ++i, c;
  if ((c & 0xE0) == 0xC0)
    extra = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0)
    extra = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0)
    extra = 3, cp = c & 0x07;
  else
    return ++i, '?';
  // A sequence cut off by the end of the string uses up the rest as a single '?'.
  if (i + size_t(extra) >= s.size()) return i = s.size(), '?';
  for (int k = 1; k <= extra; ++k) {
    // Skips only the lead byte, so the byte that broke the sequence is decoded afresh.
    if ((byte(i + size_t(k)) & 0xC0) != 0x80) return ++i, '?';
    cp = (cp << 6) | (byte(i + size_t(k)) & 0x3F);
  }
  i += size_t(extra) + 1;
  return cp;
}

std::shared_ptr<const Font> Font::load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open font " + file.string();
    return nullptr;
  }
  // stb_truetype reads from this buffer and does not copy it, so it must live until packing is
  // done. The Font keeps only metrics and pixels.
  const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = "not a TrueType font: " + file.string();
    return nullptr;
  }
  auto font = std::make_shared<Font>();
  const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  font->ascent_ = float(asc) * scale;
  // stb gives the descent as a negative number; flipped, it can be added up in lineHeight().
  font->descent_ = float(-desc) * scale;
  font->lineGap_ = float(gap) * scale;

  // Codes 32 to 255, the same range that glyph() checks and offsets by 32.
  constexpr int kW = 1024, kH = 1024, kFirst = 32, kCount = 224;
  std::vector<unsigned char> coverage(size_t(kW) * kH);
  std::vector<stbtt_packedchar> packed(kCount);
  stbtt_pack_context pack;
  // Four pixels of padding keep neighbouring glyphs from bleeding into each other when the atlas
  // is filtered.
  if (!stbtt_PackBegin(&pack, coverage.data(), kW, kH, 0, 4, nullptr)) {
    error = "cannot bake font " + file.string();
    return nullptr;
  }
  stbtt_PackSetOversampling(&pack, 1, 1);
  const int ok = stbtt_PackFontRange(&pack, data.data(), 0, kBakeSize, kFirst, kCount, packed.data());
  stbtt_PackEnd(&pack);
  if (!ok) {
    error = "font atlas too small for " + file.string();
    return nullptr;
  }
  for (int i = 0; i < kCount; ++i) {
    const stbtt_packedchar& p = packed[size_t(i)];
    // The atlas is stored bottom row first, so v flips.
    font->glyphs_.push_back({p.xoff, p.yoff, p.xoff2, p.yoff2, float(p.x0) / kW, 1 - float(p.y0) / kH, float(p.x1) / kW,
                             1 - float(p.y1) / kH, p.xadvance});
  }
  // White everywhere, with the coverage in alpha only.
  std::vector<uint8_t> rgba(size_t(kW) * kH * 4, 255);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x)
      rgba[(size_t(kH - 1 - y) * kW + size_t(x)) * 4 + 3] = coverage[size_t(y) * kW + size_t(x)];
  }
  font->atlas_ = Texture::fromPixels(kW, kH, std::move(rgba));
  return font;
}

const std::shared_ptr<const Font>& Font::defaultFont() {
  // Runs once, and a failure is kept too: later calls return the same null pointer without another
  // warning, so callers must check for null.
  static const std::shared_ptr<const Font> kFont = [] {
    std::string error;
    auto f = load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
    if (!f) std::fprintf(stderr, "[warning] no text will be drawn: %s (install fonts-dejavu-core)\n", error.c_str());
    return f;
  }();
  return kFont;
}

const Font::Glyph& Font::glyph(uint32_t cp) const {
  // Codes without a baked glyph show as '?', which keeps the index within 0 to 223.
  if (cp < 32 || cp > 255) cp = '?';
  return glyphs_[cp - 32];
}

float Font::lineHeight(float px) const { return (ascent_ + descent_ + lineGap_) * px / kBakeSize; }
float Font::ascent(float px) const { return ascent_ * px / kBakeSize; }

float Font::lineWidth(std::string_view line, float px) const {
  float w = 0;
  for (size_t i = 0; i < line.size();) w += glyph(nextCodepoint(line, i)).advance;
  return w * px / kBakeSize;
}

std::vector<std::string> Font::wrapLines(std::string_view text, float px, float maxWidth) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    // Without a further newline the paragraph runs to the end of the text. Empty text gives one
    // empty line, and "a\n" gives "a" and an empty line.
    const size_t end = std::min(text.find('\n', start), text.size());
    std::string_view para = text.substr(start, end - start);
    if (maxWidth <= 0) {
      lines.emplace_back(para);
    } else {
      std::string current;
      size_t i = 0;
      // The test includes para.size() so that an empty piece after a final space is handled and
      // that space is kept.
      while (i <= para.size()) {
        size_t space = std::min(para.find(' ', i), para.size());
        const std::string_view word = para.substr(i, space - i);
        std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
        // A line is broken only if it already holds something, so a word wider than maxWidth gets
        // its own line and sticks out.
        if (!current.empty() && lineWidth(candidate, px) > maxWidth) {
          lines.push_back(current);
          current = std::string(word);
        } else {
          current = std::move(candidate);
        }
        i = space + 1;
      }
      lines.push_back(current);
    }
    if (end >= text.size()) break;
    start = end + 1;
  }
  return lines;
}

Vec2 Font::measure(std::string_view text, float px) const {
  const auto lines = wrapLines(text, px, 0);
  float w = 0;
  for (const auto& l : lines) w = std::max(w, lineWidth(l, px));
  return {w, lineHeight(px) * float(lines.size())};
}

void Font::layout(std::string_view text, float px, TextAlign align, std::vector<GlyphQuad>& out, float maxWidth) const {
  const float k = px / kBakeSize;
  const auto lines = wrapLines(text, px, maxWidth);
  float box = maxWidth;
  // Without a width limit, lines are aligned within the widest one.
  if (box <= 0) {
    for (const auto& l : lines) box = std::max(box, lineWidth(l, px));
  }
  // y grows upward and the top of the text is at 0, so baselines are negative and go down line by
  // line.
  float baseline = -ascent(px);
  for (const auto& line : lines) {
    const float w = lineWidth(line, px);
    float pen = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (box - w) / 2 : box - w;
    for (size_t i = 0; i < line.size();) {
      const Glyph& g = glyph(nextCodepoint(line, i));
      // Glyphs without width, such as blanks, get no quad but still move the pen.
      if (g.x1 > g.x0) {
        // Baked y offsets grow downward, so y1 gives the lower edge and is paired with v1. Offsets
        // of -10 and 2 at k = 1 span from 2 below the baseline to 10 above it.
        out.push_back(
            {{pen + g.x0 * k, baseline - g.y1 * k}, {pen + g.x1 * k, baseline - g.y0 * k}, {g.u0, g.v1}, {g.u1, g.v0}});
      }
      pen += g.advance * k;
    }
    baseline -= lineHeight(px);
  }
}

}  // namespace fw
