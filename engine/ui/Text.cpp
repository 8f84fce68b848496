/*
 * Turns a label's string into coloured runs and queues them for drawing. populate skips a label
 * without a rectangle or text, and otherwise fills one DrawText from the object's transform, its
 * rectangle and the result of runs().
 */
#include "engine/ui/Text.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace fw {

void Text::describe(TypeBuilder<Text>& t) {
  t.inherit<Graphic>()
      .field("text", &Text::text_)
      .field("fontSize", &Text::fontSize)
      .enumField("alignment", &Text::alignment, textAnchorNames())
      .field("richText", &Text::richText)
      .field("wrap", &Text::wrap);
}

std::vector<TextRun> Text::runs() const {
  const Color base = drawnColor();
  if (!richText) {
    if (text_.empty()) return {};
    return {TextRun{text_, base, float(fontSize)}};
  }
  // Tag colours are tinted and faded like the label's own colour.
  Color multiplier = tint();
  multiplier.a *= CanvasGroup::effectiveAlpha(object());
  // Parsing starts from the plain color_, since the loop below multiplies every run by tint and
  // group alpha; a colour that already held them would be tinted twice.
  auto runs = RichText::parse(text_, color_, float(fontSize));
  for (auto& r : runs) r.color = r.color * multiplier;
  return runs;
}

void Text::populate(DrawList& out, DrawSpace space) const {
  const RectTransform* rt = rectTransform();
  if (!rt || text_.empty()) return;
  DrawText t;
  t.space = space;
  t.transform = object().transform().localToWorld();
  t.rect = rt->rect();
  t.alignment = alignment;
  t.wrap = wrap;
  t.runs = runs();
  out.add(std::move(t));
}

FW_REGISTER_TYPE(Text);

}  // namespace fw
