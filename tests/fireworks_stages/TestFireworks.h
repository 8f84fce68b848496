// Small firework templates for tests of several peers: a networked rocket
// whose fuse burns long enough for a whole test, and a networked firecracker
// lit where it is touched (no remote call). Both burst into "Spark".
#pragma once

#include <string>

namespace fw::test {

inline std::string slowRocket(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "NetworkingView"},
      {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1},
      {"type": "PetasanRoket", "petasan": {"object": ")" +
         name + R"("}, "explosionpertama": 30, "explosionkedua": 1,
       "sumbumenyala": {"object": ")" +
         name + R"(/Sparks"}, "asaptrail": {"object": ")" + name + R"(/Trail"}, "explosionVFX": "Spark"}],
      "children": [{"name": "Sparks", "active": false}, {"name": "Trail", "active": false}]})";
}

inline std::string localCracker(const std::string& name) {
  return R"({"name": ")" + name + R"(", "components": [{"type": "NetworkingView"},
      {"type": "RigidBody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.1},
      {"type": "GrenadeGas", "explosionSpeed": 30, "sumbumenyala": {"object": ")" +
         name + R"(/Sparks"}, "explosionVFX": "Spark"}],
      "children": [{"name": "Sparks", "active": false}]})";
}

}  // namespace fw::test
