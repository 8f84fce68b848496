#include <gtest/gtest.h>

#include "engine/render/ParticleMerger.h"

namespace fw {
namespace {

// Batches as emitters hand them over: each particle's rotation holds its
// emitter's number and its place in the emitter, so the test can follow it.
struct Emitter {
  ParticleBlend blend;
  int layer;
  int texture;  // 0: none, else one of two
  uint32_t count;
  bool lit = false;
};

struct Frame {
  std::vector<ParticleInstance> particles;
  std::vector<ParticleRange> batches;
};

Frame frameOf(const std::vector<Emitter>& emitters) {
  static const std::shared_ptr<const Texture> textures[] = {
      nullptr, Texture::fromPixels(1, 1, {255, 255, 255, 255}), Texture::fromPixels(1, 1, {9, 9, 9, 255})};
  Frame f;
  for (size_t e = 0; e < emitters.size(); ++e) {
    const Emitter& k = emitters[e];
    f.batches.push_back({uint32_t(f.particles.size()), k.count, k.layer, k.blend, textures[k.texture], k.lit});
    for (uint32_t i = 0; i < k.count; ++i) f.particles.push_back({Vec4(0), Color(), float(e * 100 + i)});
  }
  return f;
}

// Which emitters' particles each batch draws, in drawing order.
std::vector<std::vector<int>> drawn(const Frame& f) {
  std::vector<std::vector<int>> out;
  for (const ParticleRange& b : f.batches) {
    std::vector<int> who;
    for (uint32_t i = b.first; i < b.first + b.count; ++i) who.push_back(int(f.particles[i].rotation));
    out.push_back(who);
  }
  return out;
}

TEST(ParticleMergerTest, BatchesOfOneLookJoinAndKeepTheirOrder) {
  constexpr auto A = ParticleBlend::Additive, S = ParticleBlend::Alpha;
  struct Case {
    const char* name;
    std::vector<Emitter> emitters;
    std::vector<std::vector<int>> want;  // emitter * 100 + particle, per drawn batch
  } cases[] = {
      {"sparks of one look join whatever lies between",
       {{A, 0, 0, 2}, {S, 0, 0, 1}, {A, 0, 0, 1}, {A, 0, 1, 1}, {A, 0, 0, 1}},
       {{0, 1, 200, 400}, {100}, {300}}},
      {"smoke joins only with the smoke just before it",
       {{S, 0, 0, 1}, {A, 0, 0, 1}, {S, 0, 0, 2}, {S, 0, 2, 1}, {S, 0, 0, 1}},
       {{0, 200, 201}, {100}, {300}, {400}}},
      {"layers and textures stay apart",
       {{A, 0, 0, 1}, {A, 3, 0, 1}, {A, 0, 1, 1}, {A, 3, 0, 1}, {A, 0, 1, 1}},
       {{0}, {100, 300}, {200, 400}}},
      {"empty batches go", {{A, 0, 0, 0}, {A, 0, 0, 2}, {S, 0, 0, 0}}, {{100, 101}}},
      {"nothing to join", {{A, 0, 0, 1}, {S, 0, 0, 1}}, {{0}, {100}}},
      {"no batches", {}, {}},
  };
  ParticleMerger merger;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Frame f = frameOf(k.emitters);
    merger.merge(f.particles, f.batches);
    EXPECT_EQ(drawn(f), k.want);
    uint32_t total = 0;
    for (const ParticleRange& b : f.batches) total += b.count;
    EXPECT_LE(total, f.particles.size());
  }
}

// Smoke that the lights show and smoke that keeps its own colour are drawn
// apart, each joined batch keeping which it is.
TEST(ParticleMergerTest, LitSmokeJoinsOnlyLitSmoke) {
  constexpr auto S = ParticleBlend::Alpha;
  Frame f = frameOf({{S, 0, 0, 1, true}, {S, 0, 0, 1}, {S, 0, 0, 1}, {S, 0, 0, 1, true}, {S, 0, 0, 1, true}});
  ParticleMerger().merge(f.particles, f.batches);
  EXPECT_EQ(drawn(f), (std::vector<std::vector<int>>{{0}, {100, 200}, {300, 400}}));
  ASSERT_EQ(f.batches.size(), 3u);
  EXPECT_TRUE(f.batches[0].lit);
  EXPECT_FALSE(f.batches[1].lit);
  EXPECT_TRUE(f.batches[2].lit);
}

// A batch naming particles beyond the frame's is dropped, not read.
TEST(ParticleMergerTest, ABatchPastTheParticlesIsDropped) {
  Frame f = frameOf({{ParticleBlend::Additive, 0, 0, 2}, {ParticleBlend::Additive, 0, 0, 1}});
  f.batches.push_back({2, 5, 0, ParticleBlend::Additive, nullptr});
  ParticleMerger().merge(f.particles, f.batches);
  EXPECT_EQ(drawn(f), (std::vector<std::vector<int>>{{0, 1, 100}}));
}

}  // namespace
}  // namespace fw
