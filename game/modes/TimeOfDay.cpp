#include "game/modes/TimeOfDay.h"

#include "engine/core/EventTrace.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/PointLight.h"
#include "engine/ui/Text.h"

namespace fw {

FW_REGISTER_TYPE(TimeOfDay);

namespace {

constexpr const char* kNames[] = {"Night", "Dusk", "Day"};

// How dusk and day look, whatever the night scene is.
struct Look {
  Color zenith, horizon, ground, ambientSky, ambientGround, fog, sun;
  float stars, sunIntensity, lampShare, fogStart, fogEnd;
};
constexpr Look kDusk{{0.09f, 0.1f, 0.28f, 1}, {0.85f, 0.42f, 0.2f, 1}, {0.05f, 0.04f, 0.05f, 1},
                     {0.42f, 0.36f, 0.42f, 1}, {0.14f, 0.1f, 0.09f, 1}, {0.5f, 0.32f, 0.26f, 1},
                     {1.0f, 0.62f, 0.38f, 1}, 0.35f, 0.75f, 1.0f, 40, 260};
constexpr Look kDay{{0.22f, 0.45f, 0.85f, 1}, {0.66f, 0.78f, 0.92f, 1}, {0.18f, 0.17f, 0.15f, 1},
                    {0.5f, 0.55f, 0.64f, 1}, {0.22f, 0.2f, 0.17f, 1}, {0.7f, 0.78f, 0.88f, 1},
                    {1.0f, 0.96f, 0.88f, 1}, 0.0f, 1.0f, 0.15f, 60, 340};

}  // namespace

void TimeOfDay::describe(TypeBuilder<TimeOfDay>& t) {
  t.field("label", &TimeOfDay::label).handler("Next", &TimeOfDay::Next);
}

void TimeOfDay::onFirstFrame() {
  remember();
  const int stored = world().settings().getInt(kSetting, Night);
  kind_ = stored == Dusk || stored == Day ? Kind(stored) : Night;
  apply();
}

void TimeOfDay::Next() { set(Kind((int(kind_) + 1) % 3)); }

void TimeOfDay::set(Kind kind) {
  remember();
  kind_ = kind;
  world().settings().setInt(kSetting, int(kind_));
  apply();
  if (world().trace().enabled()) world().trace().emit("time_of_day", {{"time", kNames[kind_]}});
}

void TimeOfDay::remember() {
  if (remembered_) return;
  remembered_ = true;
  environment_ = Ref<RenderEnvironment>(world().findFirst<RenderEnvironment>());
  if (RenderEnvironment* e = environment_.get()) night_ = e->settings();
  for (DirectionalLight* d : world().findAll<DirectionalLight>()) suns_.push_back({Ref<DirectionalLight>(d), d->color, d->intensity});
  for (PointLight* p : world().findAll<PointLight>()) lamps_.push_back({Ref<PointLight>(p), p->intensity});
}

void TimeOfDay::apply() {
  if (Text* t = label.get()) t->setText(std::string("Time of day: ") + kNames[kind_]);
  const Look* look = kind_ == Dusk ? &kDusk : kind_ == Day ? &kDay : nullptr;
  if (RenderEnvironment* e = environment_.get()) {
    static_cast<EnvironmentSettings&>(*e) = night_;
    if (look) {
      e->skyZenith = look->zenith;
      e->skyHorizon = look->horizon;
      e->ground = look->ground;
      e->starBrightness = night_.starBrightness * look->stars;
      e->ambientSky = look->ambientSky;
      e->ambientGround = look->ambientGround;
      e->fogColor = look->fog;
      e->fogStart = look->fogStart;
      e->fogEnd = look->fogEnd;
    }
  }
  for (SceneLight& s : suns_) {
    DirectionalLight* d = s.light.get();
    if (!d) continue;
    d->color = look ? look->sun : s.color;
    d->intensity = look ? look->sunIntensity : s.intensity;
  }
  for (Lamp& l : lamps_) {
    if (PointLight* p = l.light.get()) p->intensity = l.intensity * (look ? look->lampShare : 1.0f);
  }
}

}  // namespace fw
