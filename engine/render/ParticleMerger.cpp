#include "engine/render/ParticleMerger.h"

#include <algorithm>

namespace fw {

namespace {

bool sameLook(const ParticleRange& a, const ParticleRange& b) {
  return a.blend == b.blend && a.layer == b.layer && a.texture == b.texture && a.lit == b.lit;
}

}  // namespace

void ParticleMerger::merge(std::vector<ParticleInstance>& particles, std::vector<ParticleRange>& batches) {
  constexpr uint32_t kSkipped = UINT32_MAX;
  groups_.clear();
  groupOf_.assign(batches.size(), kSkipped);
  int lastAlpha = -1;
  for (size_t i = 0; i < batches.size(); ++i) {
    const ParticleRange& b = batches[i];
    if (b.count == 0 || size_t(b.first) + b.count > particles.size()) continue;
    int group = -1;
    if (b.blend == ParticleBlend::Alpha) {
      if (lastAlpha >= 0 && sameLook(groups_[size_t(lastAlpha)], b)) group = lastAlpha;
    } else {
      for (size_t g = 0; g < groups_.size() && group < 0; ++g) {
        if (sameLook(groups_[g], b)) group = int(g);
      }
    }
    if (group < 0) {
      group = int(groups_.size());
      groups_.push_back({0, 0, b.layer, b.blend, b.texture, b.lit});
    }
    if (b.blend == ParticleBlend::Alpha) lastAlpha = group;
    groupOf_[i] = uint32_t(group);
    groups_[size_t(group)].count += b.count;
  }
  if (groups_.size() == batches.size()) return;  // nothing to join

  uint32_t first = 0;
  cursor_.resize(groups_.size());
  for (size_t g = 0; g < groups_.size(); ++g) {
    groups_[g].first = cursor_[g] = first;
    first += groups_[g].count;
  }
  scratch_.resize(first);
  for (size_t i = 0; i < batches.size(); ++i) {
    if (groupOf_[i] == kSkipped) continue;
    const ParticleRange& b = batches[i];
    uint32_t& at = cursor_[groupOf_[i]];
    std::copy_n(particles.begin() + long(b.first), b.count, scratch_.begin() + long(at));
    at += b.count;
  }
  particles.swap(scratch_);
  batches.swap(groups_);
  groups_.clear();
}

}  // namespace fw
