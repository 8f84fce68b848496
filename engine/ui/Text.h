/*
 * A text label: a string drawn in its rectangle with a font size, colour and
 * alignment, with rich-text tags (<b>, <i>, <color=...>, <size=...>) unless
 * richText is off. Text from players (names, chat) can go through
 * RichText::escape or a label with richText off to show literally.
 *
 *   label.setText("Coins: 2000");
 */
#pragma once

#include <string>

#include "engine/core/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace fw {

class Text : public Graphic {
 public:
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool wrap = true;

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }
  // The runs the label draws, tags applied.
  std::vector<TextRun> runs() const;

  void populate(DrawList& out, DrawSpace space) const override;

  static void describe(TypeBuilder<Text>& t);

 private:
  std::string text_;
};

}  // namespace fw
