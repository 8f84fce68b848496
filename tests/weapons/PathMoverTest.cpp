// Paths and their movers: the ends of back-and-forth, looping and one-way
// paths, steps across several segments, a path of one point, the mover set
// off by a trigger plate and removing itself at a one-way end, and the
// layer change of a whole hierarchy.
#include <vector>

#include "game/weapons/Helpers.h"
#include "game/weapons/MovingAction.h"
#include "game/weapons/PathSystem.h"
#include "game/weapons/TriggerPlate.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

using PathType = PathSystem::PathType;
using PathEvent = PathSystem::PathEvent;

class PathMoverTest : public WeaponWorld {
 protected:
  // A path of these nodes, fixed at an object standing at the origin.
  PathSystem path(PathType type, std::vector<Vec3> nodes) {
    PathSystem p;
    p.pathType = type;
    p.localNodes = std::move(nodes);
    p.Init(world->createObject("PathOwner").transform());
    return p;
  }
};

TEST_F(PathMoverTest, MovesReachEndsAsEachPathTypeSays) {
  const std::vector<Vec3> line{{0, 0, 0}, {10, 0, 0}};
  const std::vector<Vec3> corner{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  const float toCorner = 20 + 10 * std::sqrt(2.0f);  // once round the corner path, back at node 0
  struct Case {
    const char* what;
    PathType type;
    std::vector<Vec3> nodes;
    std::vector<float> steps;
    PathEvent last;  // of the last call
    Vec3 position;
    int nextNode;
    int direction;
  };
  const Case cases[] = {
      {"reaching the end exactly does not turn yet",
       PathType::BackForth,
       line,
       {2, 2, 2, 2, 2},
       PathEvent::Nothing,
       {10, 0, 0},
       1,
       1},
      {"the step past the end turns and heads back",
       PathType::BackForth,
       line,
       {2, 2, 2, 2, 2, 2},
       PathEvent::ChangedDirection,
       {8, 0, 0},
       0,
       -1},
      {"and turns again at the start",
       PathType::BackForth,
       line,
       std::vector<float>(11, 2),
       PathEvent::ChangedDirection,
       {2, 0, 0},
       1,
       1},
      {"once stops on its last node", PathType::Once, line, {2, 2, 2, 2, 2, 2}, PathEvent::Finished, {10, 0, 0}, 1, 1},
      {"once stops however far the step", PathType::Once, line, {25}, PathEvent::Finished, {10, 0, 0}, 1, 1},
      {"a loop heads straight back for node 0",
       PathType::Loop,
       corner,
       {25},
       PathEvent::Nothing,
       Vec3(10, 10, 0) - 5.0f * glm::normalize(Vec3(1, 1, 0)),
       0,
       1},
      {"and goes on past it without an event",
       PathType::Loop,
       corner,
       {toCorner + 3},
       PathEvent::Nothing,
       {3, 0, 0},
       1,
       1},
      {"one step over several ends reports the last",
       PathType::BackForth,
       line,
       {35},
       PathEvent::ChangedDirection,
       {5, 0, 0},
       0,
       -1},
      {"no distance does nothing", PathType::BackForth, line, {0, -1}, PathEvent::Nothing, {0, 0, 0}, 1, 1},
      {"a path of one node stays on it", PathType::BackForth, {{3, 0, 0}}, {2, 5}, PathEvent::Nothing, {3, 0, 0}, 0, 1},
      {"nor does a path of one node that loops", PathType::Loop, {{3, 0, 0}}, {2}, PathEvent::Nothing, {3, 0, 0}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PathSystem p = path(c.type, c.nodes);
    PathSystem::PathData d;
    p.InitData(d);
    PathEvent last = PathEvent::Nothing;
    for (float s : c.steps) last = p.Move(d, s);
    EXPECT_EQ(last, c.last);
    EXPECT_NEAR(glm::length(d.position - c.position), 0, 1e-4);
    EXPECT_EQ(d.nextNode, c.nextNode);
    EXPECT_EQ(d.direction, c.direction);
  }
}

TEST_F(PathMoverTest, NodesAreFixedWhereTheOwnerStoodAtInit) {
  SceneObject& owner = world->createObject("Owner");
  owner.transform().setPosition({5, 0, 0});
  owner.transform().setEulerAngles({0, 90, 0});
  owner.transform().setLocalScale(Vec3(2));
  PathSystem p;
  p.localNodes = {{0, 0, 0}, {1, 0, 0}};
  p.Init(owner.transform());
  owner.transform().setPosition({-50, 0, 0});
  ASSERT_EQ(p.worldNode().size(), 2u);
  EXPECT_NEAR(glm::length(p.worldNode()[0] - Vec3(5, 0, 0)), 0, 1e-4);
  EXPECT_NEAR(glm::length(p.worldNode()[1] - Vec3(5, 0, -2)), 0, 1e-4);
}

TEST_F(PathMoverTest, ThePlayerSteppingOnThePlateSetsTheMoversOff) {
  SceneObject& mover = make("TestMover", R"({"objects": [{"name": "Mover", "position": [1, 0, 20],
      "components": [{"type": "MovingAction", "speed": 2,
        "path": {"pathType": "Once", "localNodes": [[0, 0, 0], [2, 0, 0]]}}]}]})");
  SceneObject& plate = make("TestPlate", R"({"objects": [{"name": "Plate", "position": [0, 0, 5],
      "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]}, {"type": "TriggerPlate"}]}]})");
  plate.getComponent<TriggerPlate>()->actions = {mover.getComponent<MovingAction>()};
  struct Walker {
    const char* tag;
    bool setsOff;
  };
  for (const Walker w : {Walker{"Enemy", false}, Walker{"Player", true}}) {
    SCOPED_TRACE(w.tag);
    SceneObject& body = make(std::string("TestWalker") + w.tag, R"({"objects": [{"name": "Walker", "tag": ")" +
                                                                    std::string(w.tag) + R"(", "position": [0, 0, -5],
        "components": [{"type": "SphereCollider", "radius": 0.3}, {"type": "RigidBody", "isKinematic": true}]}]})");
    frames(3);
    body.transform().setPosition({0, 0, 5});
    frames(3);
    EXPECT_EQ(mover.getComponent<MovingAction>()->isMoving(), w.setsOff);
    world->destroy(body);
    frames(1);
  }
  // 2 units at 2 a second: done after a second, where the path ends, and the mover is gone.
  seconds(1.2);
  EXPECT_NEAR(glm::length(mover.transform().position() - Vec3(3, 0, 20)), 0, 1e-4);
  EXPECT_EQ(mover.getComponent<MovingAction>(), nullptr);
  EXPECT_TRUE(mover.activeSelf());
}

TEST_F(PathMoverTest, ALayerChangeReachesEveryLevelOfTheHierarchy) {
  SceneObject& root = make("TestTree", R"({"objects": [{"name": "Root", "children": [
      {"name": "A", "children": [{"name": "A1"}, {"name": "A2", "children": [{"name": "Deep"}]}]}, {"name": "B"}]}]})");
  SceneObject& outside = world->createObject("Outside");
  Helpers::RecursiveLayerChange(root.transform(), 8);
  for (const char* path : {"A", "A/A1", "A/A2", "A/A2/Deep", "B"}) {
    SCOPED_TRACE(path);
    ASSERT_NE(root.transform().find(path), nullptr);
    EXPECT_EQ(root.transform().find(path)->object().layer(), 8);
  }
  EXPECT_EQ(root.layer(), 8);
  EXPECT_EQ(outside.layer(), 0);
}

}  // namespace
}  // namespace fw
