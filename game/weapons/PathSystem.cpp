#include "game/weapons/PathSystem.h"

#include "engine/core/ContentValue.h"
#include "engine/core/Transform.h"

namespace fw {

void PathSystem::Init(const Transform& parentTransform) {
  m_WorldNode.resize(localNodes.size());
  for (size_t i = 0; i < localNodes.size(); ++i) m_WorldNode[i] = parentTransform.transformPoint(localNodes[i]);
}

void PathSystem::InitData(PathData& data) const {
  data.currentNode = 0;
  data.nextNode = m_WorldNode.size() > 1 ? 1 : 0;
  if (!m_WorldNode.empty()) data.position = m_WorldNode[0];
  data.direction = 1;
}

PathSystem::PathEvent PathSystem::Move(PathData& pathData, float distanceToGo) const {
  PathEvent result = PathEvent::Nothing;
  const int count = int(m_WorldNode.size());
  // One point or none: nothing to travel along.
  if (count < 2 || !(distanceToGo > 0)) return result;
  const int last = count - 1;
  while (distanceToGo > 0) {
    const Vec3 v = m_WorldNode[size_t(pathData.nextNode)] - pathData.position;
    float step = distanceToGo;
    const float lengthSq = glm::dot(v, v);
    if (lengthSq < distanceToGo * distanceToGo) {
      step = std::sqrt(lengthSq);
      pathData.currentNode = pathData.nextNode;
      if (pathData.direction > 0) {
        if (++pathData.nextNode > last) {
          switch (pathType) {
            case PathType::Once:
              pathData.nextNode = last;
              result = PathEvent::Finished;
              distanceToGo = -1;
              break;
            case PathType::Loop: pathData.nextNode = 0; break;
            case PathType::BackForth:
              pathData.nextNode = count - 2;
              pathData.direction = -1;
              result = PathEvent::ChangedDirection;
              break;
          }
        }
      } else if (--pathData.nextNode < 0) {
        switch (pathType) {
          case PathType::Once:
            pathData.nextNode = 0;
            result = PathEvent::Finished;
            distanceToGo = -1;
            break;
          case PathType::Loop: pathData.nextNode = last; break;
          case PathType::BackForth:
            pathData.nextNode = 1;
            pathData.direction = 1;
            result = PathEvent::ChangedDirection;
            break;
        }
      }
    }
    // A reached node is landed on exactly: the step is the whole of v.
    if (lengthSq > 0) pathData.position += v * (step / std::sqrt(lengthSq));
    distanceToGo -= step;
  }
  return result;
}

std::string FieldCodec<PathSystem>::read(const ContentValue& v, PathSystem& out, FieldReader& reader) {
  if (!v.isObject()) return "expected {\"pathType\": ..., \"localNodes\": [[x, y, z], ...]}";
  PathSystem p;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "pathType") {
      if (!value.isString()) {
        err = "expected \"BackForth\", \"Loop\" or \"Once\"";
      } else if (const std::string s = value.asString(); s == "BackForth") {
        p.pathType = PathSystem::PathType::BackForth;
      } else if (s == "Loop") {
        p.pathType = PathSystem::PathType::Loop;
      } else if (s == "Once") {
        p.pathType = PathSystem::PathType::Once;
      } else {
        err = "unknown path type \"" + s + "\" (BackForth, Loop, Once)";
      }
    } else if (key == "localNodes") {
      err = FieldCodec<std::vector<Vec3>>::read(value, p.localNodes, reader);
    } else {
      err = "unknown key \"" + key + "\" (pathType, localNodes)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = std::move(p);
  return {};
}

}  // namespace fw
