#include <gtest/gtest.h>

#include <functional>

#include "tests/physics/PhysicsFixture.h"

namespace fw {
namespace {

class EventTest : public PhysicsFixture {
 protected:
  static EventLog& log(SceneObject& o) {
    // Reuses a log that is already there, so calling this twice on an object does not split its
    // events between two components.
    if (auto* l = o.getComponent<EventLog>()) return *l;
    return o.addComponent<EventLog>();
  }
};

TEST_F(EventTest, CollisionBeginsAndEndsOnBothSides) {
  SceneObject& ground = floor();
  ground.setTag("Terrain");
  SceneObject& crate = box({0, 2, 0}, Vec3(1), "Crate");
  EventLog& a = log(ground);
  EventLog& b = log(crate);
  frames(60);
  // The crate lands after about half of these 60 frames; a single line shows that lying on the
  // floor adds no more.
  ASSERT_EQ(b.lines, (std::vector<std::string>{"enter Floor"}));
  ASSERT_EQ(a.lines, (std::vector<std::string>{"enter Crate"}));

  const Collision& seenByCrate = b.collisions.front();
  EXPECT_TRUE(seenByCrate.object->compareTag("Terrain"));
  // The floor has no rigid body, so the other side's body is null while its object is still given.
  EXPECT_EQ(seenByCrate.rigidBody.get(), nullptr);
  EXPECT_EQ(seenByCrate.thisCollider.get(), crate.getComponent<Collider>());
  EXPECT_NEAR(seenByCrate.normal().y, 1, 1e-3f) << "points from the floor toward the crate";
  EXPECT_LT(seenByCrate.relativeVelocity.y, -4) << "met falling at about 5 m/s";
  EXPECT_GT(seenByCrate.impulse.y, 0);
  ASSERT_FALSE(seenByCrate.contacts.empty());
  EXPECT_NEAR(seenByCrate.point().y, 0, 0.06f);
  // The floor's copy is the mirror image: the normal and the relative velocity change sign, and
  // the other body is now the crate's.
  const Collision& seenByFloor = a.collisions.front();
  EXPECT_EQ(seenByFloor.rigidBody.get(), &rb(crate));
  EXPECT_NEAR(seenByFloor.normal().y, -1, 1e-3f);
  EXPECT_GT(seenByFloor.relativeVelocity.y, 4);

  // At 6 m/s the crate rises about 1 m in the next 0.2 s, clearly far enough to end the contact.
  rb(crate).setVelocity({0, 6, 0});
  frames(10);
  EXPECT_EQ(b.lines.back(), "exit Floor");
  EXPECT_EQ(a.lines.back(), "exit Crate");
}

TEST_F(EventTest, EveryBounceIsANewContact) {
  floor();
  SceneObject& bouncer = ball({0, 1, 0}, 0.25f, "Bouncer");
  EventLog& l = log(bouncer);
  for (int bounce = 0; bounce < 3; ++bounce) {
    frames(50);
    // A flight up and back at 4 m/s takes about 0.8 s, so each group of 50 frames, one second, has
    // time for the landing.
    rb(bouncer).setVelocity({0, 4, 0});
  }
  frames(50);
  // One landing from the first drop and three after the kicks make 4 enters. The ball ends on the
  // floor, so there are only 3 exits.
  EXPECT_EQ(std::count(l.lines.begin(), l.lines.end(), "enter Floor"), 4);
  EXPECT_EQ(std::count(l.lines.begin(), l.lines.end(), "exit Floor"), 3);
}

TEST_F(EventTest, RestingContactsDoNotFlicker) {
  floor();
  SceneObject& pile = box({0, 0.5f, 0}, Vec3(1), "Bottom");
  SceneObject& top = box({0, 1.5f, 0}, Vec3(1), "Top");
  EventLog& l = log(pile);
  log(top);
  // Eight seconds of rest: if a contact were lost and found again even once, extra lines would
  // break the exact match below.
  frames(400);
  EXPECT_EQ(l.lines, (std::vector<std::string>{"enter Floor", "enter Top"}));
}

// A body at rest sleeps and so do the static things around it; whatever
// changes next to it still reaches it: a static collider that appears or
// moves onto it, its own layer changing, a burst's push.
TEST_F(EventTest, ASleepingBodyStillMeetsWhatChangesAroundIt) {
  floor();
  SceneObject& crate = box({0, 0.5f, 0}, Vec3(1), "Crate");
  EventLog& l = log(crate);
  frames(200);
  ASSERT_TRUE(rb(crate).isSleeping());

  SceneObject& wall = box({1.0f, 5, 0}, Vec3(1), "Wall", false);
  SceneObject& zone = box({0, 5, 0}, {2, 2, 2}, "Zone", false);
  zone.getComponent<BoxCollider>()->setTrigger(true);
  frames(2);
  struct Stage {
    std::function<void()> change;
    std::vector<std::string> heard;
  };
  const Stage stages[] = {
      {[&] {
         wall.transform().setPosition({1.0f, 0.5f, 0});
       },
       {"enter Wall"}},
      {[&] {
         zone.transform().setPosition({0, 0.5f, 0});
       },
       {"trigger enter Zone"}},
      {[&] {
         wall.transform().setPosition({5, 0.5f, 0});
       },
       {"exit Wall"}},
      {[&] { crate.setLayer(8); }, {}},
      {[&] {
         box({-1.0f, 0.5f, 0}, Vec3(1), "Post", false);
       },
       {"enter Post"}},
  };
  for (size_t i = 0; i < std::size(stages); ++i) {
    l.lines.clear();
    stages[i].change();
    frames(2);
    EXPECT_EQ(l.lines, stages[i].heard) << "stage " << i;
  }
  EXPECT_TRUE(rb(crate).isSleeping()) << "static things do not wake it";

  const Vec3 before = crate.transform().position();
  for (Collider* c : physics.overlapSphere({-2, 0.5f, 0}, 4))
    if (RigidBody* body = c->getComponent<RigidBody>())
      body->addExplosionForce(8, {-2, 0.5f, 0}, 4, 1, ForceMode::Impulse);
  frames(10);
  EXPECT_FALSE(rb(crate).isSleeping());
  EXPECT_GT(crate.transform().position().x, before.x + 0.1f) << "the push moved it";
}

TEST_F(EventTest, TriggersReportEnterAndExitToBothSides) {
  SceneObject& zone = box({0, 0, 0}, {4, 4, 4}, "Zone", false);
  zone.getComponent<BoxCollider>()->setTrigger(true);
  SceneObject& visitor = ball({-6, 0, 0}, 0.5f, "Visitor");
  physics.setGravity({0, 0, 0});
  // The ball touches the zone when its centre is at x = -2.5 and leaves it at 2.5. In 1.2 s it
  // travels 12 m, from -6 to 6, so it passes all the way through.
  rb(visitor).setVelocity({10, 0, 0});
  EventLog& z = log(zone);
  EventLog& v = log(visitor);
  frames(60);
  EXPECT_EQ(z.lines, (std::vector<std::string>{"trigger enter Visitor", "trigger exit Visitor"}));
  EXPECT_EQ(v.lines, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));
  EXPECT_GT(visitor.transform().position().x, 3) << "a trigger does not stop anything";
}

TEST_F(EventTest, KinematicBodiesMeetOnlyTriggersAndDynamicBodies) {
  physics.setGravity({0, 0, 0});
  floor({0, 0, 0}, {40, 1, 40});
  SceneObject& held = box({0, 2, 0}, Vec3(1), "Held");
  rb(held).setKinematic(true);
  EventLog& l = log(held);
  for (int i = 0; i < 30; ++i) {
    // Lowers the box from y = 2 to -0.9, right into the floor, so the two do overlap and the
    // silence is meaningful.
    held.transform().setPosition({0, 2 - 0.1f * float(i), 0});
    frames(1);
  }
  EXPECT_TRUE(l.lines.empty()) << "kinematic against static: nothing";

  // Held items are kinematic triggers: they do see the world.
  SceneObject& box2 = box({6, 2, 0}, Vec3(1), "Item");
  rb(box2).setKinematic(true);
  box2.getComponent<BoxCollider>()->setTrigger(true);
  EventLog& item = log(box2);
  for (int i = 0; i < 30; ++i) {
    box2.transform().setPosition({6, 2 - 0.1f * float(i), 0});
    frames(1);
  }
  // Exactly one enter and no exit, as the item is still inside the floor at the end of its way
  // down.
  EXPECT_EQ(item.lines, (std::vector<std::string>{"trigger enter Floor"}));
}

TEST_F(EventTest, SwitchingOffEndsContactsSilentlyAndOnAgainBeginsThem) {
  floor();
  SceneObject& crate = box({0, 0.5f, 0}, Vec3(1), "Crate");
  EventLog& l = log(crate);
  frames(5);
  ASSERT_EQ(l.lines, (std::vector<std::string>{"enter Floor"}));
  crate.setActive(false);
  frames(5);
  crate.setActive(true);
  frames(5);
  // Two enters with no exit between them: switching off drops the contact without a callback, and
  // switching on starts it afresh.
  EXPECT_EQ(l.lines, (std::vector<std::string>{"enter Floor", "enter Floor"}));
}

// A component that switches its object off when hit, like a projectile.
class VanishOnHit : public Component {
 public:
  int hits = 0;
  void onCollision(const Collision&) override {
    ++hits;
    // Runs while the step's events are still being handed out, so the remaining deliveries have to
    // cope with an object that is already off.
    object().setActive(false);
  }
};

TEST_F(EventTest, HandlersMaySwitchThingsOffWhileEventsAreDelivered) {
  floor();
  std::vector<SceneObject*> shots;
  for (int i = 0; i < 5; ++i) {
    // Set 1 m apart with a radius of 0.4, the balls do not touch one another. Each starts right at
    // the floor, so all five hits come within the first frames.
    SceneObject& s = ball({float(i), 0.4f, 0}, 0.4f, "Shot");
    s.addComponent<VanishOnHit>();
    shots.push_back(&s);
  }
  EventLog& ground = log(*world.findByName("Floor"));
  frames(5);
  for (SceneObject* s : shots) {
    EXPECT_EQ(s->getComponent<VanishOnHit>()->hits, 1);
    EXPECT_FALSE(s->activeSelf());
  }
  EXPECT_EQ(ground.lines.size(), 5u) << "the floor hears every hit, even from shots that left";
  EXPECT_EQ(physics.bodyCount(), 0u);
}

TEST_F(EventTest, LayersThatDoNotCollidePassThrough) {
  const int ghosts = 12;
  physics.setLayersCollide(ghosts, 0, false);
  // Asked with the layers the other way round from the call above, which shows that the setting
  // holds for both orders.
  EXPECT_FALSE(physics.layersCollide(0, ghosts));
  // Bit 0 of the mask stands for layer 0, the one just excluded.
  EXPECT_EQ(physics.collisionMask(ghosts) & 1u, 0u);
  floor();
  SceneObject& ghost = box({0, 2, 0}, Vec3(1), "Ghost");
  ghost.setLayer(ghosts);
  SceneObject& solid = box({3, 2, 0}, Vec3(1), "Solid");
  EventLog& l = log(ghost);
  frames(60);
  EXPECT_LT(ghost.transform().position().y, -2);
  EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);
  EXPECT_TRUE(l.lines.empty());

  // Changing the matrix applies to pairs already made.
  physics.setLayersCollide(ghosts, 0, true);
  ghost.transform().setPosition({0, 2, 0});
  // Moving the body keeps its velocity, about 12 m/s downward after 1.2 s of falling, so it is
  // cleared to let the drop start from rest.
  rb(ghost).setVelocity({0, 0, 0});
  frames(60);
  EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.02f);
}

TEST_F(EventTest, ChildColliderEventsReachTheBodyObjectToo) {
  floor();
  SceneObject& cart = world.createObject("Cart");
  cart.transform().setPosition({0, 2, 0});
  cart.addComponent<RigidBody>();
  SceneObject& wheel = world.createObject("Wheel", &cart);
  wheel.addComponent<SphereCollider>();
  EventLog& onCart = log(cart);
  EventLog& onWheel = log(wheel);
  frames(60);
  EXPECT_EQ(onCart.lines, (std::vector<std::string>{"enter Floor"}));
  EXPECT_EQ(onWheel.lines, (std::vector<std::string>{"enter Floor"}));
  // The body's object gets the event too, but thisCollider still names the wheel's collider, so a
  // handler can tell which part was touched.
  EXPECT_EQ(onCart.collisions.front().thisCollider.get(), wheel.getComponent<Collider>());
}

}  // namespace
}  // namespace fw
