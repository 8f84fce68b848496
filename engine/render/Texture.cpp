/*
 * Makes immutable RGBA textures from raw pixels or image files. Both ways end in the constructor,
 * so its size check covers them all. A static initialiser registers load() as the loader for
 * "texture" assets.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <cstring>
#include <stdexcept>

#include "engine/core/AssetLoaders.h"

namespace fw {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, Filter filter)
    : width_(width), height_(height), pixels_(std::move(rgba)), filter_(filter) {
  // Checks pixels_ because rgba has already been moved from. The product is taken in size_t, so
  // large sizes do not overflow int.
  if (width <= 0 || height <= 0 || pixels_.size() != size_t(width) * size_t(height) * 4) {
    throw std::invalid_argument("texture pixels do not match its size " + std::to_string(width) + "x" +
                                std::to_string(height));
  }
}

std::shared_ptr<const Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba, Filter filter) {
  return std::make_shared<const Texture>(width, height, std::move(rgba), filter);
}

std::shared_ptr<const Texture> Texture::load(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // stb_image gives the top row first by default; the flip delivers the bottom-first rows used
  // here, and is set for this thread only.
  stbi_set_flip_vertically_on_load_thread(1);
  // The final 4 forces RGBA whatever the file holds, which the copy below relies on.
  uint8_t* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    error = "cannot read image " + file.string() + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  std::vector<uint8_t> pixels(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return fromPixels(w, h, std::move(pixels));
}

const std::shared_ptr<const Texture>& Texture::white() {
  static const std::shared_ptr<const Texture> kWhite = fromPixels(1, 1, {255, 255, 255, 255}, Filter::Nearest);
  return kWhite;
}

namespace {
[[maybe_unused]] const bool kLoaderAdded = AssetLoaders::add<Texture>("texture", &Texture::load);
}

}  // namespace fw
