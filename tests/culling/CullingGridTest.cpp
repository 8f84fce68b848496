// The grid answers exactly what testing every sphere answers, through adds,
// moves across cells, growth, shrinking and removals.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Random.h"
#include "packages/culling/CullingGrid.h"

namespace fw {
namespace {

// The test's own copy of what the grid was told. A maxDistance of 0 means no limit. Removed
// spheres stay in the list with live off, so an index keeps its meaning for the whole run.
struct Sphere {
  Vec3 centre;
  float radius, maxDistance;
  bool live;
};

// The plain answer to compare with, in rising index order.
std::vector<uint32_t> everySphere(const std::vector<Sphere>& all, const Frustum& f, Vec3 eye) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < all.size(); ++i) {
    const Sphere& s = all[i];
    if (!s.live) continue;
    // The limit is measured to the near side of the sphere: with maxDistance 10 and radius 1.5 it
    // is kept up to 11.5 from the eye.
    if (s.maxDistance > 0 && glm::length(s.centre - eye) > s.maxDistance + s.radius) continue;
    if (f.sees(s.centre, s.radius)) out.push_back(i);
  }
  return out;
}

TEST(CullingGridTest, AnswersLikeTestingEverySphere) {
  // A fixed seed, so a failing round can be repeated.
  Random rng{7};
  CullingGrid grid(8);
  std::vector<Sphere> all;
  std::vector<CullingGrid::Id> ids;
  const auto randomSphere = [&] {
    const float big = rng.range(0.0f, 1.0f) < 0.05f ? 20.0f : 1.5f;  // a few span many cells
    return Sphere{Vec3(rng.range(-100.0f, 100.0f), rng.range(0.0f, 10.0f), rng.range(-100.0f, 100.0f)),
                  rng.range(0.1f, big), rng.range(0.0f, 1.0f) < 0.3f ? rng.range(10.0f, 60.0f) : 0.0f, true};
  };
  for (uint32_t i = 0; i < 2000; ++i) {
    all.push_back(randomSphere());
    // The last argument is the value query() hands back; here it is the index into all, which
    // makes both answers comparable.
    ids.push_back(grid.add(all[i].centre, all[i].radius, all[i].maxDistance, i));
  }
  for (int round = 0; round < 40; ++round) {
    // Moves: small steps inside a cell, jumps across, shrinking; removals.
    for (int k = 0; k < 200; ++k) {
      // The integer range excludes its top, so this stays a valid index.
      const uint32_t i = uint32_t(rng.range(0, int(all.size())));
      if (!all[i].live) continue;
      // This hits 12 values of k in each round, at most 480 removals in 40 rounds, so at least
      // 1520 of the 2000 spheres remain.
      if (k % 17 == 0) {
        grid.remove(ids[i]);
        all[i].live = false;
        continue;
      }
      const Sphere next = randomSphere();
      // Odd k nudges and even k jumps, while every third k also takes a new radius: k = 3 nudges
      // and resizes, k = 4 jumps at the old size, k = 6 does both.
      all[i].centre = k % 2 ? all[i].centre + Vec3(0.3f, 0, -0.2f) : next.centre;
      all[i].radius = k % 3 ? all[i].radius : next.radius;
      // The distance limit given to add() stays as it was; next.maxDistance is drawn but not used
      // on either side.
      grid.move(ids[i], all[i].centre, all[i].radius);
    }
    const Vec3 eye(rng.range(-80.0f, 80.0f), 1.7f, rng.range(-80.0f, 80.0f));
    const float yaw = rng.range(0.0f, 360.0f);
    const Vec3 forward(std::sin(glm::radians(yaw)), -0.1f, std::cos(glm::radians(yaw)));
    const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 150.0f);
    const Frustum f(proj * glm::lookAtLH(eye, eye + forward, Vec3(0, 1, 0)));

    std::vector<uint32_t> got;
    grid.query(f, eye, got);
    // The grid's own order does not matter, but duplicates do: a large sphere reported from two
    // cells would still make the lists differ.
    std::sort(got.begin(), got.end());
    const std::vector<uint32_t> want = everySphere(all, f, eye);
    // Guards against a view with nothing in it, where two empty lists would agree without proving
    // much.
    ASSERT_FALSE(want.empty()) << "round " << round;
    ASSERT_EQ(got, want) << "round " << round;
  }
}

TEST(CullingGridTest, RemovedIdsAreReusedAndStaleOnesIgnored) {
  CullingGrid grid(16);
  const auto a = grid.add({0, 0, 10}, 1, 0, 1);
  grid.remove(a);
  grid.remove(a);               // twice: nothing more happens
  grid.move(a, {5, 0, 10}, 1);  // a removed id: ignored
  EXPECT_EQ(grid.size(), 0u);
  const auto b = grid.add({0, 0, 10}, 1, 0, 2);
  // A new sphere may get the id of a removed one, so an owner has to forget its id after remove():
  // a late move() would then shift the newcomer.
  EXPECT_EQ(b, a);
  std::vector<uint32_t> out;
  const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.3f, 100.0f);
  grid.query(Frustum(proj * glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0))), Vec3(0), out);
  // The value is that of the second add, which shows that the reused slot kept nothing of the
  // first.
  EXPECT_EQ(out, std::vector<uint32_t>{2});
}

}  // namespace
}  // namespace fw
