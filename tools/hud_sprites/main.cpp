// hud_sprites FOLDER: draws the touch controls' sprites as PNG files into FOLDER.
#include <cstdio>
#include <filesystem>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tools/hud_sprites/HudSprites.h"

// Makes the output folder if needed, draws all the sprites in memory, then writes one PNG for
// each, named after the sprite. The first failed write ends the run with exit code 1 and leaves
// earlier files in place. A wrong argument count returns 2 before anything is created.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "hud_sprites: cannot make %s: %s\n", folder.string().c_str(), ec.message().c_str());
    return 1;
  }
  int written = 0;
  for (const auto& sprite : fw::hud::hudSprites()) {
    std::string error;
    if (!fw::hud::writePng(folder / (sprite.name + ".png"), sprite.image, error)) {
      std::fprintf(stderr, "hud_sprites: %s\n", error.c_str());
      return 1;
    }
    ++written;
  }
  std::printf("hud_sprites: %d sprites in %s\n", written, folder.string().c_str());
  return 0;
}
