/*
 * Text placed in the world (name tags over players). It lies in its
 * object's x-y plane and reads correctly from a camera looking along the
 * object's forward axis; with faceCamera it turns to every camera instead.
 *
 *   auto& tag = o.addComponent<TextMesh>();
 *   tag.text = "Budi";
 *   tag.anchor = TextAnchor::LowerCenter;
 *
 * One font pixel is characterSize / 100 metres: the defaults make lines
 * about 0.37 m tall.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/TextAnchor.h"
#include "engine/render/Font.h"

namespace fw {

class TextMesh : public Component {
 public:
  std::string text;
  float fontSize = 32;
  float characterSize = 1;
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlign alignment = TextAlign::Center;
  bool faceCamera = false;

  // Glyph quads in the object's own space (metres), rebuilt when the text
  // or its settings change.
  const std::vector<GlyphQuad>& glyphs() const;

  static void describe(TypeBuilder<TextMesh>& t);

 private:
  mutable std::vector<GlyphQuad> glyphs_;
  mutable std::string builtText_;
  mutable float builtSize_ = -1, builtScale_ = -1;
  mutable TextAnchor builtAnchor_ = TextAnchor::MiddleCenter;
  mutable TextAlign builtAlign_ = TextAlign::Center;
};

}  // namespace fw
