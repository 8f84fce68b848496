/*
 * Builds RGBA images, either decoded by stb_image or computed here, and registers the loader that
 * offers them as "sprite" assets. The constructor takes a fresh id and forces the pixel buffer to
 * width × height × 4 bytes, which pixel() relies on for indexing. Rounded and circular sprites
 * share one routine that writes coverage into the alpha of white pixels.
 */
#include "engine/ui/Sprite.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/AssetLoaders.h"

namespace fw {

namespace {
std::atomic<uint64_t> gNextSpriteId{1};

// Rounds to nearest instead of truncating: 0.5 becomes 127.5, then 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Coverage of a pixel by a rounded rectangle, with one pixel of soft edge so
// the corners do not look jagged.
std::vector<uint8_t> roundedPixels(int w, int h, float radius) {
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // (cx, cy) is the nearest point at least radius away from each side. On a 64 × 64 image with
      // radius 16, pixel (0, 0) lies 21.9 from (16, 16) and gets alpha 0, while (0, 32) lies 15.5
      // away and gets 255. Radius must not exceed half of either side, or the clamp bounds cross.
      const float cx = std::clamp(x + 0.5f, radius, float(w) - radius);
      const float cy = std::clamp(y + 0.5f, radius, float(h) - radius);
      const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = toByte(radius - d + 0.5f);
    }
  }
  return px;
}
}  // namespace

Sprite::Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba, Vec4 border)
    : name_(std::move(name)),
      width_(width),
      height_(height),
      pixels_(std::move(rgba)),
      border_(border),
      id_(gNextSpriteId++) {
  // Short data is padded with transparent black and excess cut off; a negative side counts as 0.
  pixels_.resize(size_t(std::max(width_, 0)) * size_t(std::max(height_, 0)) * 4, 0);
}

Color Sprite::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<const Sprite> Sprite::load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  // A real file in a folder named generated takes precedence. Only the stem counts, so circle.png
  // also yields the circle.
  if (!std::filesystem::is_regular_file(file, ec) && file.parent_path().filename() == "generated") {
    const std::string kind = file.stem().string();
    if (kind == "solid") return solid(4, 4);
    if (kind == "rounded") return rounded(64, 64, 16);
    if (kind == "circle") return circle(64);
    error = "no generated sprite is called \"" + kind + "\" (solid, rounded, circle)";
    return nullptr;
  }
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb_image deliver four bytes per pixel whatever the file holds, so the copy
  // below ignores channels.
  stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable image (") + (why ? why : "unknown reason") + ")";
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return std::make_shared<const Sprite>(file.filename().string(), w, h, std::move(px));
}

std::shared_ptr<const Sprite> Sprite::solid(int width, int height, Color color) {
  std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = toByte(color.r);
    px[i + 1] = toByte(color.g);
    px[i + 2] = toByte(color.b);
    px[i + 3] = toByte(color.a);
  }
  return std::make_shared<const Sprite>("generated/solid", width, height, std::move(px));
}

std::shared_ptr<const Sprite> Sprite::rounded(int width, int height, int radius) {
  // A 20 × 10 image asked for radius 16 gets 5, half the shorter side, which keeps the clamps in
  // roundedPixels valid.
  const int r = std::clamp(radius, 0, std::min(width, height) / 2);
  const float b = float(r);
  return std::make_shared<const Sprite>("generated/rounded", width, height, roundedPixels(width, height, b),
                                        Vec4(b, b, b, b));
}

std::shared_ptr<const Sprite> Sprite::circle(int diameter) {
  return std::make_shared<const Sprite>("generated/circle", diameter, diameter,
                                        roundedPixels(diameter, diameter, diameter * 0.5f));
}

namespace {
// The constant exists for its initialiser, which registers the loader during static
// initialisation.
const bool gSpriteLoader = AssetLoaders::add<Sprite>(
    "sprite", [](const std::filesystem::path& file, std::string& error) { return Sprite::load(file, error); });
}  // namespace

}  // namespace fw
