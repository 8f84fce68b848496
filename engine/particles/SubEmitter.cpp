#include "engine/particles/SubEmitter.h"

#include "engine/core/Json.h"

#include "engine/particles/ParticleEmitter.h"

namespace fw {

std::string FieldCodec<SubEmitter>::read(const ContentValue& content, SubEmitter& out, FieldReader& reader) {
  const Json& v = content.json();
  if (!v.is_object() || !v.contains("emitter")) {
    return "expected a sub-emitter {\"emitter\": {\"object\": ...}, \"event\": \"Death\", \"count\": ...}";
  }
  SubEmitter s;
  for (const auto& [key, value] : v.items()) {
    std::string err;
    if (key == "emitter") {
      err = FieldCodec<Ref<ParticleEmitter>>::read(value, s.emitter, reader);
    } else if (key == "event") {
      const std::string e = value.is_string() ? value.get<std::string>() : "";
      if (e == "Birth") {
        s.event = SubEmitterEvent::Birth;
      } else if (e == "Death") {
        s.event = SubEmitterEvent::Death;
      } else if (e == "Collision") {
        s.event = SubEmitterEvent::Collision;
      } else {
        err = "unknown event (one of: Birth, Death, Collision)";
      }
    } else if (key == "count") {
      err = FieldCodec<MinMaxFloat>::read(value, s.count, reader);
      if (err.empty() && s.count.min < 0) err = "must not be negative";
    } else if (key == "inheritVelocity") {
      err = FieldCodec<float>::read(value, s.inheritVelocity, reader);
    } else if (key == "inheritColor") {
      err = FieldCodec<bool>::read(value, s.inheritColor, reader);
    } else {
      err = "unknown key (emitter, event, count, inheritVelocity or inheritColor)";
    }
    if (!err.empty()) return "sub-emitter " + key + ": " + err;
  }
  out = std::move(s);
  return {};
}

void FieldCodec<SubEmitter>::remap(SubEmitter& s, const ReferenceRemap& m) {
  FieldCodec<Ref<ParticleEmitter>>::remap(s.emitter, m);
}

}  // namespace fw
