#include "game/weapons/ImpactManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/weapons/PoolSystem.h"
#include "game/weapons/WorldAudioPool.h"

namespace fw {

namespace {
struct ImpactManagerState {
  Ref<ImpactManager> instance;
};
}  // namespace

std::string FieldCodec<ImpactManager::ImpactSetting>::read(const ContentValue& v, ImpactManager::ImpactSetting& out,
                                                           FieldReader& reader) {
  if (!v.isObject()) return "expected {\"ParticleTemplate\": ..., \"ImpactSound\": ..., \"TargetMaterial\": ...}";
  ImpactManager::ImpactSetting s;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "ParticleTemplate") {
      err = FieldCodec<TemplateRef>::read(value, s.ParticleTemplate, reader);
    } else if (key == "ImpactSound") {
      err = FieldCodec<Asset<AudioClip>>::read(value, s.ImpactSound, reader);
    } else if (key == "TargetMaterial") {
      err = FieldCodec<std::shared_ptr<Material>>::read(value, s.TargetMaterial, reader);
    } else {
      err = "unknown key \"" + key + "\" (ParticleTemplate, ImpactSound, TargetMaterial)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = std::move(s);
  return {};
}

void ImpactManager::describe(TypeBuilder<ImpactManager>& t) {
  t.field("DefaultSettings", &ImpactManager::DefaultSettings).field("ImpactSettings", &ImpactManager::ImpactSettings);
}
FW_REGISTER_TYPE(ImpactManager);

ImpactManager* ImpactManager::Instance() { return World::current().state<ImpactManagerState>().instance.get(); }

void ImpactManager::onCreate() { world().state<ImpactManagerState>().instance = this; }

void ImpactManager::onFirstFrame() {
  PoolSystem* pools = PoolSystem::Instance();
  // InitPool ignores an empty template and one that is already registered, so several settings may
  // share an effect.
  if (pools) pools->InitPool(DefaultSettings.ParticleTemplate, kPoolSize);
  for (const ImpactSetting& s : ImpactSettings) {
    if (pools) pools->InitPool(s.ParticleTemplate, kPoolSize);
    if (!s.TargetMaterial) {
      world().log().warning("ImpactManager: an impact setting without a target material is ignored");
      continue;
    }
    // The index holds raw pointers. Those to settings lead into ImpactSettings, so that vector
    // must not grow or be replaced after this point; the keys stay valid because each setting
    // shares ownership of its material.
    if (!m_SettingLookup.emplace(s.TargetMaterial.get(), &s).second)
      world().log().warning("ImpactManager: a material listed twice keeps its first setting");
  }
}

const ImpactManager::ImpactSetting& ImpactManager::settingFor(const Material* material) const {
  if (!material) return DefaultSettings;
  auto it = m_SettingLookup.find(material);
  return it == m_SettingLookup.end() ? DefaultSettings : *it->second;
}

void ImpactManager::PlayImpact(Vec3 position, Vec3 normal, const Material* material) {
  const ImpactSetting& setting = settingFor(material);
  PoolSystem* pools = PoolSystem::Instance();
  if (pools && setting.ParticleTemplate) {
    if (auto* effect = pools->GetInstance<SceneObject>(setting.ParticleTemplate)) {
      Transform& t = effect->transform();
      t.setPosition(position);
      if (glm::length(normal) > 1e-6f) t.lookAt(position + normal, std::abs(normal.y) > 0.99f ? kVecForward : kVecUp);
      effect->setActive(true);
      if (auto* emitter = effect->getComponent<ParticleEmitter>()) emitter->play();
    }
  }
  if (AudioSource* source = WorldAudioPool::SourceAt(position)) {
    source->pitch = world().random().range(0.8f, 1.1f);
    if (setting.ImpactSound) source->playOneShot(setting.ImpactSound);
  }
}

}  // namespace fw
