#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace fw {

void Image::describe(TypeBuilder<Image>& t) {
  t.inherit<Graphic>()
      .field("sprite", &Image::sprite_)
      // Not "type": in a content file that key names the component's class.
      .enumField("imageType", &Image::type,
                 {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}})
      .enumField("fillMethod", &Image::fillMethod,
                 {{"Horizontal", FillMethod::Horizontal},
                  {"Vertical", FillMethod::Vertical},
                  {"Radial360", FillMethod::Radial360}})
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillAmount", &Image::fillAmount_)
      .field("preserveAspect", &Image::preserveAspect);
}

void Image::setSprite(std::shared_ptr<const Sprite> s) {
  // The name is copied out before the pointer is moved from; a null sprite gets an empty name.
  const std::string name = s ? s->name() : std::string();
  sprite_ = Asset<Sprite>(std::move(s), name);
}

void Image::setFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

namespace {

struct Emitter {
  DrawList& out;
  DrawSpace space;
  const Transform& transform;
  Color color;
  std::shared_ptr<const Sprite> sprite;

  // A quad from local points and their texture coordinates.
  void quad(const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv) const {
    DrawQuad q;
    q.space = space;
    // Points are local and relative to the pivot, in the element's own plane at z = 0, so the
    // transform supplies position, rotation and scale.
    for (int i = 0; i < 4; ++i) q.corners[size_t(i)] = transform.transformPoint(Vec3(p[size_t(i)], 0));
    q.uv = uv;
    q.color = color;
    q.sprite = sprite;
    out.add(std::move(q));
  }
  void box(Vec2 lo, Vec2 hi, Vec2 uvLo, Vec2 uvHi) const {
    // Corner order is low, low x with high y, high, high x with low y; the texture coordinates
    // must follow the same order.
    quad({lo, Vec2(lo.x, hi.y), hi, Vec2(hi.x, lo.y)}, {uvLo, Vec2(uvLo.x, uvHi.y), uvHi, Vec2(uvHi.x, uvLo.y)});
  }
};

// The point where a ray from the centre of the unit square at `degrees`
// leaves it, in [0, 1]².
Vec2 squareEdge(float degrees) {
  // Dividing by the larger component stretches the direction until it touches a side: 0 degrees
  // gives (1, 0.5) and 45 degrees gives (1, 1). That component is at least about 0.7, so the
  // division cannot be by zero.
  const float r = glm::radians(degrees);
  const Vec2 d(std::cos(r), std::sin(r));
  const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return Vec2(0.5f) + d * k;
}

}  // namespace

void Image::populate(DrawList& out, DrawSpace space) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const Sprite* s = sprite_.get();
  const Emitter e{out, space, object().transform(), drawnColor(), sprite_.shared()};

  // Zero sizes are left out because both ratios below divide by them. A square sprite in a 200 by
  // 100 rectangle has aspect 1, so the width drops to 100 around the same centre.
  if (preserveAspect && s && s->width() > 0 && s->height() > 0 && r.width > 0 && r.height > 0) {
    const float aspect = float(s->width()) / float(s->height());
    const Vec2 c = r.center();
    if (r.width / r.height > aspect)
      r.width = r.height * aspect;
    else
      r.height = r.width / aspect;
    r.x = c.x - r.width * 0.5f;
    r.y = c.y - r.height * 0.5f;
  }
  const Vec2 lo = r.min(), hi = r.max();

  if (type == ImageType::Sliced && s && s->border() != Vec4(0)) {
    // Borders keep their pixel size; they shrink only when the rectangle is
    // smaller than the two together.
    Vec4 b = s->border();
    // With 20-pixel borders left and right in a 30-pixel rectangle, kx is 0.75 and each border is
    // drawn 15 wide. The texture cuts below stay unscaled, so the whole border is squeezed rather
    // than cropped.
    const float kx = b.x + b.z > r.width ? r.width / (b.x + b.z) : 1.0f;
    const float ky = b.y + b.w > r.height ? r.height / (b.y + b.w) : 1.0f;
    const float xs[4] = {lo.x, lo.x + b.x * kx, hi.x - b.z * kx, hi.x};
    const float ys[4] = {lo.y, lo.y + b.y * ky, hi.y - b.w * ky, hi.y};
    const float us[4] = {0, b.x / float(s->width()), 1 - b.z / float(s->width()), 1};
    const float vs[4] = {0, b.y / float(s->height()), 1 - b.w / float(s->height()), 1};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Cells without area are skipped, such as the middle column once the borders have shrunk
        // to meet.
        if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
        e.box({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
      }
    }
    return;
  }

  // A sliced image without a sprite or without a border also ends up here and is simply stretched.
  if (type != ImageType::Filled) {
    e.box(lo, hi, Vec2(0), Vec2(1));
    return;
  }
  const float f = fillAmount_;
  if (f <= 0) return;
  const auto at = [&](Vec2 uv) { return lo + (hi - lo) * uv; };
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      // The rectangle and the texture are cut at the same fractions, so filling uncovers the
      // picture instead of squeezing it: 0.4 from the right covers 0.6 to 1. An origin other than
      // 1 counts as 0.
      const float u0 = fillOrigin == 1 ? 1 - f : 0, u1 = fillOrigin == 1 ? 1 : f;
      e.box(at({u0, 0}), at({u1, 1}), {u0, 0}, {u1, 1});
      return;
    }
    case FillMethod::Vertical: {
      const float v0 = fillOrigin == 1 ? 1 - f : 0, v1 = fillOrigin == 1 ? 1 : f;
      e.box(at({0, v0}), at({1, v1}), {0, v0}, {1, v1});
      return;
    }
    case FillMethod::Radial360: {
      static const float kStart[4] = {-90, 0, 90, 180};
      const float start = kStart[std::clamp(fillOrigin, 0, 3)];
      const float sweep = 360.0f * f * (fillClockwise ? -1.0f : 1.0f);
      // Split at the square's corners so each piece is a triangle from the
      // centre to one side; a quad with a repeated corner draws it.
      const float end = start + sweep;
      // Cut angles run from start to end in sweep direction. A quarter clockwise from the bottom
      // gives -90, -135, -180: two triangles that meet at the bottom-left corner.
      std::vector<float> cuts{start};
      // These are angles and hide the rectangle corners of the same names, which the `at` helper
      // still uses.
      const float lo = std::min(start, end), hi = std::max(start, end);
      for (float k = std::ceil((lo - 45.0f) / 90.0f); 45.0f + 90.0f * k < hi; k += 1.0f) {
        const float corner = 45.0f + 90.0f * k;
        // A corner exactly at the low end is already the start or the end, and adding it again
        // would make an empty triangle.
        if (corner > lo) cuts.push_back(corner);
      }
      // Corners were collected in ascending order, so a clockwise sweep reverses them; the start
      // stays first.
      if (sweep < 0) std::reverse(cuts.begin() + 1, cuts.end());
      cuts.push_back(end);
      const Vec2 c(0.5f);
      for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const Vec2 p0 = squareEdge(cuts[i]), p1 = squareEdge(cuts[i + 1]);
        e.quad({at(c), at(p0), at(p1), at(p1)}, {c, p0, p1, p1});
      }
      return;
    }
  }
}

FW_REGISTER_TYPE(Image);

}  // namespace fw
