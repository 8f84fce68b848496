/*
 * The game's sounds, each a recipe of synthesised layers, with the file it
 * is stored in under content/sounds/.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/soundsynth/Synth.h"

namespace synth {

struct Recipe {
  std::string file;  // .wav (16-bit PCM) or .ogg (Vorbis)
  std::function<Sound()> make;
};

const std::vector<Recipe>& recipes();

}  // namespace synth
