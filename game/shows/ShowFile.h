/*
 * A show as a file: the fireworks laid out (their kind, the template a copy
 * is made from, their place and the way they point), the fuse wires between
 * them and when each firework is lit, all relative to the show's own middle
 * on the ground:
 *
 *   {"name": "Tiga Roket", "fireworks": [
 *      {"kind": "RoketMerah", "position": [-2, 0.3, 0], "direction": [0, 1, 0], "light": 0},
 *      {"kind": "RoketBiru", "position": [0, 0.3, 0], "direction": [0, 1, 0]}],
 *    "wires": [{"from": 0, "to": 1}]}
 *
 * "light" is the second after the show starts at which the firework is lit;
 * one without it is lit only by a wire that reaches it. Shipped shows live in
 * content/shows, a player's own in the data folder's shows/ folder, named
 * after the show with its name made safe for a file name.
 *
 *   std::string error;
 *   std::optional<ShowLayout> show = readShowFile(path, isKind, error);
 *   writeShowFile(folder, *show, error);
 */
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

struct ShowFirework {
  std::string kind;
  Vec3 position{0};
  Vec3 direction{0, 0, 1};  // the firework's forward axis, unit length
  std::optional<double> light;
  friend bool operator==(const ShowFirework&, const ShowFirework&) = default;
};

struct ShowWire {
  int from = 0;
  int to = 0;
  friend bool operator==(const ShowWire&, const ShowWire&) = default;
};

struct ShowLayout {
  std::string name;
  std::vector<ShowFirework> fireworks;
  std::vector<ShowWire> wires;
  friend bool operator==(const ShowLayout&, const ShowLayout&) = default;

  // The distance from the middle to the farthest firework, at least 1 m.
  float radius() const;
};

// Whether a kind names a firework that can be placed.
using ShowKindCheck = std::function<bool(const std::string& kind)>;

// The show in `text`; on a fault nothing and `error` says what and where
// (the JSON's own fault, a missing or wrong field, an unknown kind, a wire
// to a firework that is not there).
std::optional<ShowLayout> parseShow(const std::string& text, const ShowKindCheck& isKind, std::string& error);
std::string showToJson(const ShowLayout& show);

// A show's name as a file name: letters, digits, '-' and '_' kept, spaces
// and everything else as '_', at most 48 characters; never a path.
std::string showFileName(const std::string& showName);

std::optional<ShowLayout> readShowFile(const std::filesystem::path& file, const ShowKindCheck& isKind,
                                       std::string& error);
// Writes `show` to `folder`/<safe name>.json, replacing any with that name at
// once (a crash leaves the old file or the new one). The file written, or
// nothing with `error` set.
std::optional<std::filesystem::path> writeShowFile(const std::filesystem::path& folder, const ShowLayout& show,
                                                   std::string& error);

// Where a show named `name` is: the player's own folder first, then the
// shipped ones. A name that is not a plain show name (a path, "..") finds
// nothing.
std::optional<std::filesystem::path> findShow(const std::string& name, const std::filesystem::path& ownFolder,
                                              const std::filesystem::path& shippedFolder);

}  // namespace fw
