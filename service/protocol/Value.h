// A remote call's argument as it travels between peers.
//
// Remote calls carry bool, int, float, string, vector, rotation and player
// record arguments. A player record goes over the wire as its actor number;
// each receiving peer resolves it to its own record of that player.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace fw::service {

struct PlayerRef {
  std::int32_t actorNumber = 0;
  bool operator==(const PlayerRef&) const = default;
};

// The alternative's index is its tag on the wire: keep the order.
using Value = std::variant<bool, std::int32_t, float, std::string, glm::vec3, glm::quat, PlayerRef>;
using ValueList = std::vector<Value>;

}  // namespace fw::service
