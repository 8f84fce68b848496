/*
 * Images for materials and the 2D drawing path: RGBA pixels, 8 bits per
 * channel, rows from the bottom up (the way GL samples them). Immutable once
 * made and shared; the GL backend uploads each once.
 *
 *   Asset<Texture> icon;                 // content field: "textures/icon.png"
 *   auto dot = Texture::fromPixels(8, 8, pixels);
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Texture {
 public:
  enum class Filter { Linear, Nearest };

  // Pixels: width × height × 4 bytes, bottom row first. Throws
  // std::invalid_argument when the sizes do not match.
  Texture(int width, int height, std::vector<uint8_t> rgba, Filter filter = Filter::Linear);

  static std::shared_ptr<const Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba,
                                                   Filter filter = Filter::Linear);
  // PNG, JPEG, TGA or BMP; null and the reason in `error` when it fails.
  static std::shared_ptr<const Texture> load(const std::filesystem::path& file, std::string& error);
  // One white pixel: what untextured draws sample.
  static const std::shared_ptr<const Texture>& white();

  int width() const { return width_; }
  int height() const { return height_; }
  Filter filter() const { return filter_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;
  Filter filter_;
};

}  // namespace fw
