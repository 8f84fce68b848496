// Encodes float samples as an Ogg Vorbis file (libvorbisenc).
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace synth {

// Whether this build of the tool can write Ogg files.
bool canWriteOgg();
// quality: -0.1 (smallest) .. 1 (best).
bool writeOgg(const std::filesystem::path& file, int rate, int channels, std::span<const float> interleaved,
              float quality, std::string& error);

}  // namespace synth
