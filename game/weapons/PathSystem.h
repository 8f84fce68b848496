/*
 * A path of points for scripted movers: the points are written in the local
 * space of the mover's object, fixed in world space once by Init, and a
 * PathData record carries one mover along them at whatever distance per
 * step the mover asks for. At the ends the mover turns back (BackForth),
 * heads straight for the first point again (Loop) or stops (Once).
 *
 *   "path": {"pathType": "BackForth", "localNodes": [[0, 0, 0], [4, 0, 0]]}
 *   path.Init(transform()); path.InitData(data);
 *   if (path.Move(data, speed * dt) == PathSystem::PathEvent::Finished) ...
 *
 * A path of fewer than two points has nowhere to go: the mover stays on its
 * one point (or where it stands, without any) and Move reports Nothing.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace fw {

class Transform;

class PathSystem {
 public:
  enum class PathType { BackForth = 0, Loop = 1, Once = 2 };
  enum class PathEvent { Nothing = 0, ChangedDirection = 1, Finished = 2 };

  struct PathData {
    Vec3 position{0};
    int currentNode = 0;
    int nextNode = 0;
    int direction = 1;  // +1 along the node order, -1 against it
  };

  PathType pathType = PathType::BackForth;
  std::vector<Vec3> localNodes{Vec3(0)};

  const std::vector<Vec3>& worldNode() const { return m_WorldNode; }

  // Fixes the nodes in world space with the parent's placement of now.
  void Init(const Transform& parentTransform);
  // Puts a mover on the first node, heading for the second.
  void InitData(PathData& data) const;
  // Advances the mover by distanceToGo; the last end reached on the way, if any.
  PathEvent Move(PathData& pathData, float distanceToGo) const;

 private:
  std::vector<Vec3> m_WorldNode;
};

template <>
struct FieldCodec<PathSystem> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, PathSystem& out, FieldReader& reader);
};

}  // namespace fw
