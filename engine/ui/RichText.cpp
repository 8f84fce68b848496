/*
 * Splits tagged text into runs of uniform style. The parser scans once with a stack of styles: an
 * opening tag pushes a changed copy of the current style, its closing tag pops it, and text
 * gathered in between is flushed as a run. Whatever is not accepted as a tag is copied through as
 * ordinary characters. strip reuses the parser, and escape breaks up tags so that the parser
 * rejects them.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

namespace fw {

namespace {

struct Style {
  std::string tag;  // the tag that opened it ("" for the base)
  Color color;
  float size;
  bool bold;
  bool italic;
};

std::optional<Color> namedColor(std::string_view name) {
  static const std::pair<std::string_view, Color> kNames[] = {
      {"white", Color::white()},    {"black", Color::black()},       {"red", Color::red()},
      {"green", Color::green()},    {"blue", Color::blue()},         {"yellow", Color::yellow()},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}},       {"clear", Color::clear()}};
  for (const auto& [n, c] : kNames) {
    if (n == name) return c;
  }
  return std::nullopt;
}

// Applies an opening tag to `s`; false when it is not one we know.
bool applyOpening(std::string_view tag, Style& s) {
  // Works on the caller's copy, so a rejected tag leaves the current style alone.
  if (tag == "b") return s.bold = true, true;
  if (tag == "i") return s.italic = true, true;
  const size_t eq = tag.find('=');
  if (eq == std::string_view::npos) return false;
  const std::string_view key = tag.substr(0, eq);
  std::string_view value = tag.substr(eq + 1);
  // Quotes go only as a matching pair; the length check keeps a lone quote from wrapping the
  // subtraction.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  if (key == "color") {
    auto c = value.starts_with('#') ? Color::fromHex(value) : namedColor(value);
    if (!c) return false;
    s.color = *c;
    return true;
  }
  if (key == "size") {
    int n = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole value must be a positive number: "12px", "0", "-3" and an empty value are refused,
    // and the tag then shows as text.
    if (ec != std::errc() || end != value.data() + value.size() || n <= 0) return false;
    s.size = float(n);
    return true;
  }
  return false;
}

// "color=red" becomes "color", the name its closing tag must carry.
std::string tagName(std::string_view tag) { return std::string(tag.substr(0, tag.find('='))); }

}  // namespace

std::vector<TextRun> RichText::parse(std::string_view text, Color baseColor, float baseSize) {
  std::vector<Style> stack{{"", baseColor, baseSize, false, false}};
  std::vector<TextRun> runs;
  std::string current;
  // Ends the current run in the style on top of the stack, so it must run before each push or pop.
  // Neighbours of equal style are merged: "a<b></b>c" gives one run, "ac".
  const auto flush = [&] {
    if (current.empty()) return;
    const Style& s = stack.back();
    if (!runs.empty() && runs.back().color == s.color && runs.back().fontSize == s.size && runs.back().bold == s.bold &&
        runs.back().italic == s.italic) {
      runs.back().text += current;
    } else {
      runs.push_back({current, s.color, s.size, s.bold, s.italic});
    }
    current.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view inner = text.substr(i + 1, close - i - 1);
        if (inner.starts_with('/')) {
          const std::string_view name = inner.substr(1);
          // Only the innermost open tag can be closed, so in "<b><i>x</b>" the "</b>" shows as
          // text. The size check keeps the base style on the stack.
          if (stack.size() > 1 && stack.back().tag == name) {
            flush();
            stack.pop_back();
            i = close + 1;
            continue;
          }
        } else {
          // Starts from the enclosing style, so italic inside bold is both.
          Style next = stack.back();
          if (applyOpening(inner, next)) {
            flush();
            next.tag = tagName(inner);
            stack.push_back(next);
            i = close + 1;
            continue;
          }
        }
      }
    }
    // Advances by one character only, so a later "<" gets its own try: in "a < <b>c" the first
    // shows and the second opens bold.
    current += text[i];
    ++i;
  }
  // Writes out the tail; a tag left open lasts to the end of the text.
  flush();
  return runs;
}

std::string RichText::strip(std::string_view text) {
  std::string out;
  // Colour and size are placeholders here, since only the text of the runs is read.
  for (const auto& r : parse(text, Color::white(), 1)) out += r.text;
  return out;
}

std::string RichText::escape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    out += c;
    // "<b>" then holds the break before the "b", matches no known tag and is drawn literally;
    // closing tags fail the same way.
    if (c == '<') out += "\u200B";
  }
  return out;
}

}  // namespace fw
