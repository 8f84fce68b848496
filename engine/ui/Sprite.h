/*
 * Sprites: RGBA images that user-interface images draw. They load from PNG
 * (and other common formats) under content/ through the asset loaders, so an
 * image field reads "sprite": "textures/fire_button.png"; or they are made in
 * code, so the HUD looks clean without art files:
 *
 *   auto panel = Sprite::rounded(64, 64, 16);   // sliced: any size, round corners
 *   auto knob  = Sprite::circle(64);
 *
 * The names "generated/solid", "generated/rounded" and "generated/circle"
 * load those generated sprites when no such file exists, so content files can
 * use them too.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

namespace fw {

class Sprite {
 public:
  // `rgba` holds width × height × 4 bytes, top row first.
  Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba, Vec4 border = Vec4(0));

  // Null and a reason when the file cannot be read as an image.
  static std::shared_ptr<const Sprite> load(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<const Sprite> solid(int width, int height, Color color = Color::white());
  // Corners rounded with `radius` pixels; the border is set so sliced images
  // keep the corners round at any size.
  static std::shared_ptr<const Sprite> rounded(int width, int height, int radius);
  static std::shared_ptr<const Sprite> circle(int diameter);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Slicing border in pixels: left, bottom, right, top.
  Vec4 border() const { return border_; }
  // Unique per sprite, so a renderer can cache its texture by it.
  uint64_t id() const { return id_; }
  Color pixel(int x, int y) const;  // (0, 0) top-left

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  Vec4 border_;
  uint64_t id_;
};

}  // namespace fw
