/*
 * Reads one burst from content into a default burst, checks each value as it arrives and copies
 * the result out only when all keys are good. The limits matter to the emitter, which steps
 * through a burst's repeats by its interval.
 */
#include "engine/particles/ParticleBurst.h"

#include "engine/core/Json.h"

namespace fw {

std::string FieldCodec<ParticleBurst>::read(const ContentValue& content, ParticleBurst& out, FieldReader& reader) {
  const Json& v = content.json();
  if (!v.is_object()) return "expected a burst {\"time\": ..., \"count\": ..., \"cycles\": ..., \"interval\": ...}";
  ParticleBurst b;
  for (const auto& [key, value] : v.items()) {
    std::string err;
    if (key == "time") {
      err = FieldCodec<float>::read(value, b.time, reader);
      if (err.empty() && b.time < 0) err = "must not be negative";
    } else if (key == "count") {
      err = FieldCodec<MinMaxFloat>::read(value, b.count, reader);
      // Testing the smaller end is enough, because the range reader has already refused a maximum
      // below the minimum.
      if (err.empty() && b.count.min < 0) err = "must not be negative";
    } else if (key == "cycles") {
      err = FieldCodec<int>::read(value, b.cycles, reader);
      if (err.empty() && b.cycles < 0) err = "must not be negative (0 repeats for the whole cycle)";
    } else if (key == "interval") {
      err = FieldCodec<float>::read(value, b.interval, reader);
      // An interval of 0 with unlimited cycles would keep the emitter's burst loop at the same
      // moment for as good as ever.
      if (err.empty() && b.interval <= 0) err = "must be more than 0";
    } else {
      err = "unknown key (time, count, cycles or interval)";
    }
    if (!err.empty()) return "burst " + key + ": " + err;
  }
  out = b;
  return {};
}

}  // namespace fw
