/*
 * The touch controls' sprites, drawn from distance functions so their edges
 * stay smooth at any size: white shapes on transparent ground, tinted by the
 * HUD's images.
 *
 *   for (const HudSprite& s : hudSprites()) writePng(dir / (s.name + ".png"), s.image);
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace fw::hud {

struct Canvas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  Canvas(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  // Blends `alpha` × coverage of the shape over every pixel; `distance`
  // gives the signed distance in pixels (negative inside) of a pixel centre,
  // y measured downward from the top.
  void fill(const std::function<float(glm::vec2)>& distance, float alpha = 1, float grey = 1);
};

// Signed distances in pixels.
float circle(glm::vec2 p, glm::vec2 centre, float radius);
float ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth);
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
float roundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float radius);
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c);

struct HudSprite {
  std::string name;
  Canvas image;
};

std::vector<HudSprite> hudSprites();

// False and a reason when the file cannot be written.
bool writePng(const std::filesystem::path& file, const Canvas& image, std::string& error);

}  // namespace fw::hud
