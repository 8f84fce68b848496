/*
 * The scene's bullet-impact effects: PlayImpact shows a pooled particle
 * effect turned along the surface normal and plays a pooled impact sound
 * (pitch 0.8 … 1.1) at the hit point. The effect and the sound depend on
 * the material of the surface hit: ImpactSettings lists one setting per
 * material, DefaultSettings serves surfaces without a material or with an
 * unlisted one. Every effect template gets a pool of 32 on the first frame.
 *
 *   {"type": "ImpactManager",
 *    "DefaultSettings": {"ParticleTemplate": "ImpactDirt", "ImpactSound": "sounds/impact_dirt.wav"},
 *    "ImpactSettings": [{"ParticleTemplate": "ImpactMetal", "ImpactSound": "sounds/impact_metal.wav",
 *                        "TargetMaterial": "RangeMetal"}]}
 *   ImpactManager::Instance()->PlayImpact(hit.point, hit.normal, material);
 *
 * Materials are told apart by identity (the shared resource). A setting
 * without a material is skipped with a warning, and a material listed twice
 * keeps its first setting (with a warning).
 */
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"

namespace fw {

class ImpactManager : public Component {
 public:
  static constexpr int kPoolSize = 32;

  struct ImpactSetting {
    TemplateRef ParticleTemplate;
    Asset<AudioClip> ImpactSound;
    std::shared_ptr<Material> TargetMaterial;
  };

  ImpactSetting DefaultSettings;
  std::vector<ImpactSetting> ImpactSettings;

  static void describe(TypeBuilder<ImpactManager>& t);

  // The manager created last; null when there is none.
  static ImpactManager* Instance();

  void onCreate() override;
  void onFirstFrame() override;

  // `material` may be null.
  void PlayImpact(Vec3 position, Vec3 normal, const Material* material);

  // The setting PlayImpact uses for `material`.
  const ImpactSetting& settingFor(const Material* material) const;

 private:
  std::unordered_map<const Material*, const ImpactSetting*> m_SettingLookup;
};

template <>
struct FieldCodec<ImpactManager::ImpactSetting> {
  static constexpr bool kHasReferences = false;
  // {"ParticleTemplate": "ImpactMetal", "ImpactSound": "sounds/impact_metal.wav", "TargetMaterial": "RangeMetal"}
  static std::string read(const ContentValue& v, ImpactManager::ImpactSetting& out, FieldReader& reader);
};

}  // namespace fw
