// A driver for the fuzz target that needs no libFuzzer, so g++ builds and CI
// can run it: replays files (or every file in a folder), then optionally
// mutates the built-in seeds for a number of inputs.
//
//   service_fuzz_replay [FILE|DIR]... [--mutate N] [--seed S]
#include "FuzzSeeds.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// Bit flips, byte changes, insertions, deletions, truncation and splices of
// seed messages, plus scripts of several datagrams for the server.
std::vector<std::uint8_t> mutate(std::mt19937_64& rng, const std::vector<std::vector<std::uint8_t>>& seeds) {
  std::vector<std::uint8_t> x = seeds[rng() % seeds.size()];
  if (rng() % 3 == 0) {
    // A server script: [selector][length][datagram]...
    std::vector<std::uint8_t> script;
    const int n = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) {
      const auto& d = seeds[rng() % seeds.size()];
      script.push_back(static_cast<std::uint8_t>(rng()));
      script.push_back(static_cast<std::uint8_t>(d.size()));
      script.insert(script.end(), d.begin(), d.end());
    }
    x = std::move(script);
  }
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !x.empty(); ++e) {
    const std::size_t at = rng() % x.size();
    switch (rng() % 6) {
      case 0: x[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
      case 1: x[at] = static_cast<std::uint8_t>(rng()); break;
      case 2: x.insert(x.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
      case 3: x.erase(x.begin() + static_cast<std::ptrdiff_t>(at)); break;
      case 4: x.resize(at); break;
      case 5: {
        const auto& other = seeds[rng() % seeds.size()];
        x.insert(x.begin() + static_cast<std::ptrdiff_t>(at), other.begin(), other.end());
        break;
      }
    }
  }
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  long long mutations = 0;
  unsigned long long seed = 1;
  std::size_t files = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutate" && i + 1 < argc) {
      mutations = std::atoll(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file()) runFile(entry.path()), ++files;
      }
    } else {
      runFile(arg);
      ++files;
    }
  }
  const auto seeds = fw::service::fuzzing::messageSeeds();
  for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  std::mt19937_64 rng(seed);
  const auto start = std::chrono::steady_clock::now();
  for (long long n = 0; n < mutations; ++n) {
    const auto input = mutate(rng, seeds);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("replayed %zu files, %zu seeds and %lld mutated inputs in %.1f s; no faults\n", files, seeds.size(),
              mutations, seconds);
  return 0;
}
