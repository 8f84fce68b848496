/*
 * Draws the HUD's buttons, joystick and icons as small RGBA images without any source artwork.
 * Each shape is a function giving the signed distance in pixels from a point to its border,
 * negative inside, and Canvas::fill() turns that distance into a soft-edged layer over what is
 * already there. The order of fills is therefore the order of layers. hudSprites() runs all the
 * painters in memory, and writePng() stores one finished canvas on disk.
 */
#include "tools/hud_sprites/HudSprites.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace fw::hud {

using glm::vec2;

// Distances are taken at pixel centres, hence the half-pixel offsets. A distance of -0.5 or less
// gives full coverage, 0 gives half and 0.5 or more gives none, so a function whose values aren't
// true pixel distances makes a blurred or jagged edge.
void Canvas::fill(const std::function<float(vec2)>& distance, float alpha, float grey) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // One pixel of soft edge: coverage falls from 1 to 0 across the border.
      const float coverage = std::clamp(0.5f - distance(vec2(float(x) + 0.5f, float(y) + 0.5f)), 0.0f, 1.0f);
      const float a = coverage * alpha;
      // Pixels the shape doesn't touch keep their exact bytes instead of going through the
      // rounding below.
      if (a <= 0) continue;
      uint8_t* px = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      const float dstA = px[3] / 255.0f;
      // The usual "over" blend: a 0.9 rim on a 0.35 disc gives 0.9 + 0.35 * 0.1 = 0.935.
      const float outA = a + dstA * (1 - a);
      // One channel is enough to read, since the three colour channels are always written equal.
      const float dstC = px[0] / 255.0f;
      // Colour is stored unmultiplied, so the weighted sum is divided by the new alpha. Grey 1 at
      // alpha 0.5 over grey 0 at alpha 0.5 gives 0.5 / 0.75, about 0.67; without the division soft
      // edges would darken.
      const float outC = outA > 0 ? (grey * a + dstC * dstA * (1 - a)) / outA : 0;
      const auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
      px[0] = px[1] = px[2] = byte(outC);
      px[3] = byte(outA);
    }
  }
}

float circle(vec2 p, vec2 centre, float radius) { return glm::length(p - centre) - radius; }

// The band reaches halfWidth to both sides of the radius: 58 and 3 cover 55 to 61.
float ring(vec2 p, vec2 centre, float radius, float halfWidth) {
  return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

// Clamping the projection to the ends gives round caps that reach halfWidth beyond a and b. The
// two points must differ, or the division is 0 by 0.
float segment(vec2 p, vec2 a, vec2 b, float halfWidth) {
  const vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - halfWidth;
}

// q is measured from the corner of an inner box shrunk by the radius. The first term handles
// points outside that box, the second those inside; subtracting the radius rounds the corners.
// With a half size of 28 and a radius of 8, the centre gives -20 - 8 = -28. The radius shouldn't
// exceed the smaller half size.
float roundedBox(vec2 p, vec2 centre, vec2 halfSize, float radius) {
  const vec2 q = glm::abs(p - centre) - halfSize + vec2(radius);
  return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Finds the nearest point on each edge, then keeps the smallest squared distance and the smallest
// side value separately. A point is inside only if all three side values are positive. No two
// corners may coincide, as each edge's squared length is a divisor.
float triangle(vec2 p, vec2 a, vec2 b, vec2 c) {
  const vec2 e0 = b - a, e1 = c - b, e2 = a - c;
  const vec2 v0 = p - a, v1 = p - b, v2 = p - c;
  const vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
  const vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
  const vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
  // The winding sign lets callers give the corners in either order.
  const float s = e0.x * e2.y - e0.y * e2.x > 0 ? 1.0f : -1.0f;
  const vec2 d = glm::min(glm::min(vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                   vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                          vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -std::sqrt(d.x) * (d.y > 0 ? 1.0f : -1.0f);
}

namespace {

constexpr int kButton = 128;
constexpr int kIcon = 96;
// Icons are drawn as offsets from this point, (48, 48); whatever goes further than 48 along an
// axis is cut off.
const vec2 kIconCentre(kIcon / 2.0f);

Canvas button() {
  // A translucent disc with a bright rim: readable over sky and ground.
  Canvas c(kButton, kButton);
  const vec2 centre(kButton / 2.0f);
  c.fill([&](vec2 p) { return circle(p, centre, 60); }, 0.35f, 0.1f);
  // The rim covers 55 to 61 and so hides the disc's edge at 60, still inside the 64 pixels from
  // centre to border.
  c.fill([&](vec2 p) { return ring(p, centre, 58, 3); }, 0.9f);
  return c;
}

Canvas joystickBase() {
  Canvas c(256, 256);
  const vec2 centre(128);
  c.fill([&](vec2 p) { return circle(p, centre, 124); }, 0.25f, 0.1f);
  c.fill([&](vec2 p) { return ring(p, centre, 120, 3.5f); }, 0.85f);
  // Four small marks show the directions.
  for (vec2 dir : {vec2(0, -1), vec2(0, 1), vec2(-1, 0), vec2(1, 0)}) {
    // `side` is at a right angle to `dir`, so one formula serves all four marks. Each runs from 92
    // to 104 pixels out, clear of the ring that begins at 116.5.
    const vec2 tip = centre + dir * 104.0f, side(dir.y, -dir.x);
    c.fill([&](vec2 p) { return triangle(p, tip, tip - dir * 12.0f + side * 10.0f, tip - dir * 12.0f - side * 10.0f); },
           0.7f);
  }
  return c;
}

Canvas joystickKnob() {
  Canvas c(128, 128);
  const vec2 centre(64);
  c.fill([&](vec2 p) { return circle(p, centre, 60); }, 0.9f, 0.85f);
  // At full alpha the rim replaces the disc beneath it instead of mixing with it.
  c.fill([&](vec2 p) { return ring(p, centre, 57, 2.5f); }, 1);
  return c;
}

Canvas icon(const std::function<void(Canvas&)>& draw) {
  Canvas c(kIcon, kIcon);
  draw(c);
  return c;
}

// The painters capture m by value because they are called after this function has returned. The
// inner lambdas may capture by reference, since fill() uses them before it returns.
std::vector<std::pair<std::string, std::function<void(Canvas&)>>> icons() {
  const vec2 m = kIconCentre;
  return {
      {"icon_fire",  // a burst: a disc with rays
       [m](Canvas& c) {
         c.fill([&](vec2 p) { return circle(p, m, 14); });
         for (int i = 0; i < 8; ++i) {
           const float a = float(i) * 3.14159265f / 4;
           // Rays are 45 degrees apart. With their round caps they run from 18 to 42, leaving a
           // gap of 4 around the disc of 14.
           const vec2 d(std::cos(a), std::sin(a));
           c.fill([&](vec2 p) { return segment(p, m + d * 22.0f, m + d * 38.0f, 4); });
         }
       }},
      {"icon_jump",
       [m](Canvas& c) {
         // y grows downwards, so the tip at -32 points up. The shaft starts at -2 and overlaps the
         // head, leaving no seam.
         c.fill([&](vec2 p) { return triangle(p, m + vec2(0, -32), m + vec2(-26, 0), m + vec2(26, 0)); });
         c.fill([&](vec2 p) { return roundedBox(p, m + vec2(0, 16), vec2(9, 18), 3); });
       }},
      {"icon_crouch",
       [m](Canvas& c) {
         c.fill([&](vec2 p) { return triangle(p, m + vec2(0, 22), m + vec2(-26, -8), m + vec2(26, -8)); });
         c.fill([&](vec2 p) { return roundedBox(p, m + vec2(0, 34), vec2(30, 4), 2); });
       }},
      {"icon_aim",
       [m](Canvas& c) {
         c.fill([&](vec2 p) { return ring(p, m, 26, 3.5f); });
         c.fill([&](vec2 p) { return circle(p, m, 5); });
         for (vec2 d : {vec2(0, 1), vec2(0, -1), vec2(1, 0), vec2(-1, 0)}) {
           c.fill([&](vec2 p) { return segment(p, m + d * 16.0f, m + d * 40.0f, 3); });
         }
       }},
      {"icon_reload",
       [m](Canvas& c) {
         // Three quarters of a ring with an arrow head at its end.
         c.fill([&](vec2 p) {
           // In the upper right quarter the distance is raised to at least the depth into that
           // quarter, which cuts it away. At (10, -24) the ring gives -4 but the result is 10, so
           // nothing is painted.
           const vec2 d = p - m;
           const float r = ring(p, m, 26, 4);
           return d.x > 0 && d.y < 0 ? std::max(r, std::min(d.x, -d.y)) : r;
         });
         c.fill([&](vec2 p) { return triangle(p, m + vec2(14, -26), m + vec2(32, -38), m + vec2(32, -14)); });
       }},
      {"icon_equip",  // a hand grabbing: a box with a plus
       [m](Canvas& c) {
         // Taking the absolute distance turns the solid box into an outline 7 pixels wide.
         c.fill([&](vec2 p) { return std::abs(roundedBox(p, m, vec2(28), 8)) - 3.5f; });
         c.fill([&](vec2 p) { return segment(p, m + vec2(-14, 0), m + vec2(14, 0), 4); });
         c.fill([&](vec2 p) { return segment(p, m + vec2(0, -14), m + vec2(0, 14), 4); });
       }},
      {"icon_gas",  // a flame
       [m](Canvas& c) {
         c.fill([&](vec2 p) {
           // The minimum joins both shapes in one fill, so they share a single outline.
           return std::min(circle(p, m + vec2(0, 10), 20),
                           triangle(p, m + vec2(0, -38), m + vec2(-19, 6), m + vec2(19, 6)));
         });
       }},
      {"icon_players",  // three lines
       [m](Canvas& c) {
         for (float y : {-18.0f, 0.0f, 18.0f}) {
           c.fill([&](vec2 p) { return circle(p, m + vec2(-26, y), 5); });
           c.fill([&](vec2 p) { return segment(p, m + vec2(-12, y), m + vec2(32, y), 4); });
         }
       }},
      {"icon_chat",  // a speech bubble
       [m](Canvas& c) {
         c.fill([&](vec2 p) {
           // The box ends at 18 and the tail begins at 14, so they overlap and read as one bubble.
           return std::min(roundedBox(p, m + vec2(0, -6), vec2(34, 24), 10),
                           triangle(p, m + vec2(-20, 14), m + vec2(-4, 14), m + vec2(-22, 34)));
         });
       }},
      {"icon_send",  // a paper plane
       [m](Canvas& c) {
         c.fill([&](vec2 p) { return triangle(p, m + vec2(36, 0), m + vec2(-32, -30), m + vec2(-32, 30)); });
       }},
      {"icon_run",  // two chevrons pointing up: forward
       [m](Canvas& c) {
         for (float y : {-10.0f, 14.0f}) {
           c.fill([&](vec2 p) { return segment(p, m + vec2(-24, y + 12), m + vec2(0, y - 12), 5); });
           c.fill([&](vec2 p) { return segment(p, m + vec2(24, y + 12), m + vec2(0, y - 12), 5); });
         }
       }},
  };
}

}  // namespace

// The names come from here and from the icon table; the icons follow the three controls in table
// order.
std::vector<HudSprite> hudSprites() {
  std::vector<HudSprite> out;
  out.push_back({"button", button()});
  out.push_back({"joystick_base", joystickBase()});
  out.push_back({"joystick_knob", joystickKnob()});
  for (auto& [name, draw] : icons()) out.push_back({name, icon(draw)});
  return out;
}

// The pixel data must hold width * height * 4 bytes, with rows packed at width * 4. The folder has
// to exist already, and `error` is set only on failure.
bool writePng(const std::filesystem::path& file, const Canvas& image, std::string& error) {
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace fw::hud
