/*
 * Blends colour and alpha keys separately and joins the two results into one colour. The blending
 * relies on keys sorted by time: the constructor sorts whatever it is given, while the content
 * reader rejects keys that are out of order.
 */
#include "engine/particles/Gradient.h"

#include "engine/core/Json.h"

#include <algorithm>

namespace fw {

Gradient::Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas)
    : colors_(std::move(colors)), alphas_(std::move(alphas)) {
  // A stable sort keeps keys of equal time in the order given, which decides the colour on each
  // side of a hard step.
  std::stable_sort(colors_.begin(), colors_.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(alphas_.begin(), alphas_.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

namespace {

// Returns the fallback for an empty list and the end keys' values outside their range. Past those
// checks t lies strictly between the first and last times, so the walk below stops inside the
// list.
template <class Key, class Value, class Get>
Value sample(const std::vector<Key>& keys, float t, Value fallback, Get get) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().time) return get(keys.front());
  if (t >= keys.back().time) return get(keys.back());
  // Few keys (designers use 2 to 8): a linear walk beats a binary search.
  size_t i = 1;
  while (keys[i].time < t) ++i;
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float span = b.time - a.time;
  // With keys at 0, 0.5, 0.5 and 1, t = 0.5 stops at the first 0.5 key and k is 1, while t = 0.6
  // blends from the second one. That makes a sudden change at 0.5.
  const float k = span > 0 ? (t - a.time) / span : 1.0f;
  return get(a) + (get(b) - get(a)) * k;
}

}  // namespace

Color Gradient::evaluate(float t) const {
  struct Rgb {
    float r, g, b;
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator-(Rgb o) const { return {r - o.r, g - o.g, b - o.b}; }
    Rgb operator*(float k) const { return {r * k, g * k, b * k}; }
  };
  // Colour keys carry an alpha of their own, dropped here so that only the alpha keys decide
  // opacity.
  const Rgb rgb = sample(colors_, t, Rgb{1, 1, 1}, [](const GradientColorKey& k) {
    return Rgb{k.color.r, k.color.g, k.color.b};
  });
  const float a = sample(alphas_, t, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

std::string FieldCodec<Gradient>::read(const ContentValue& content, Gradient& out, FieldReader& reader) {
  const Json& v = content.json();
  const char* form = "expected a gradient {\"colors\": [[time, colour], ...], \"alphas\": [[time, alpha], ...]}";
  if (!v.is_object()) return form;
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  for (const auto& [key, list] : v.items()) {
    if ((key != "colors" && key != "alphas") || !list.is_array()) return form;
    // Starts afresh for each list, as colours and alphas are ordered independently. Equal times
    // pass, so content can describe a hard step.
    float last = -1e30f;
    for (const auto& k : list) {
      if (!k.is_array() || k.size() != 2 || !k[0].is_number()) return form;
      const float time = k[0].get<float>();
      if (time < last) return "gradient keys must be in time order";
      last = time;
      if (key == "colors") {
        Color c;
        if (auto err = FieldCodec<Color>::read(k[1], c, reader); !err.empty()) return "gradient colour: " + err;
        colors.push_back({time, c});
      } else {
        if (!k[1].is_number()) return "gradient alpha: expected a number";
        alphas.push_back({time, k[1].get<float>()});
      }
    }
  }
  out = Gradient(std::move(colors), std::move(alphas));
  return {};
}

}  // namespace fw
