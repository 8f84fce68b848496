/*
 * The time of day the game scenes are played at: "Night" (the scene as it is
 * made), "Dusk" (a low warm sun, an orange horizon, the first stars, lamps
 * on) or "Day" (a blue sky, no stars, a bright sun, lamps all but out), a
 * setting of the settings menu kept in the stored settings ("timeOfDay": 0
 * night, 1 dusk, 2 day; anything else counts as night) and applied at once
 * and whenever a scene starts. It changes the scene's sky, ambient light and
 * fog (its RenderEnvironment), its sun or moon (DirectionalLight) and the
 * point lights the scene was made with; lights made later (bursts) keep
 * their own. Each change is traced as `time_of_day`.
 *
 *   {"type": "TimeOfDay", "label": {"object": "GamePanels/Settings/TimeOfDaySwitch/Label"}}
 */
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/RenderEnvironment.h"

namespace fw {

class DirectionalLight;
class PointLight;
class Text;

class TimeOfDay : public Component {
 public:
  static constexpr const char* kSetting = "timeOfDay";
  enum Kind { Night = 0, Dusk = 1, Day = 2 };

  Ref<Text> label;  // "Time of day: Night" ...

  static void describe(TypeBuilder<TimeOfDay>& t);

  void onFirstFrame() override;

  // The next time of day (night, dusk, day, night ...), stored and applied.
  void Next();
  void set(Kind kind);
  Kind kind() const { return kind_; }

 private:
  struct SceneLight {
    Ref<DirectionalLight> light;
    Color color;
    float intensity = 0;
  };
  struct Lamp {
    Ref<PointLight> light;
    float intensity = 0;
  };
  void remember();
  void apply();

  Kind kind_ = Night;
  bool remembered_ = false;
  Ref<RenderEnvironment> environment_;
  EnvironmentSettings night_;  // the scene's own
  std::vector<SceneLight> suns_;
  std::vector<Lamp> lamps_;
};

}  // namespace fw
