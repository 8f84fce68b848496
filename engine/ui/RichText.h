/*
 * Rich-text tags in labels (player name tags, chat lines, shop captions):
 * <b>, <i>, <color=#rrggbb[aa]> or <color=red>, <size=N>, each closed by its
 * </...>. Text that is not a well-formed tag stays as it is, so a stray "<"
 * typed by a player still shows.
 *
 *   auto runs = RichText::parse("<b>Kota</b> <color=#ff0000>3</color>", Color::white(), 14);
 *   label.setText(RichText::escape(playerTypedName));   // shown literally
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/ui/DrawList.h"

namespace fw {

class RichText {
 public:
  static std::vector<TextRun> parse(std::string_view text, Color baseColor, float baseSize);
  // The text without its tags.
  static std::string strip(std::string_view text);
  // Makes tags in `text` show literally (a zero-width break after each "<").
  static std::string escape(std::string_view text);
};

}  // namespace fw
