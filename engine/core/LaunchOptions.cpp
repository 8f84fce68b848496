/*
 * Keeps the declared command-line options in one table sorted by name and builds the checks that
 * judge their values. Each check is a closure that returns an empty string for a good value, or a
 * phrase from needs() for a bad one. Number checks go through wholeNumberIn, which insists on
 * using up the whole text.
 */
#include "engine/core/LaunchOptions.h"

#include <algorithm>
#include <charconv>

namespace fw {

// A local static is built on first use, so options declared by static initialisers in other source
// files find it ready whatever order they run in.
static std::vector<LaunchOption>& table() {
  static std::vector<LaunchOption> options;
  return options;
}

bool LaunchOptions::declare(LaunchOption option) {
  auto& t = table();
  if (find(option.name)) return false;
  t.push_back(std::move(option));
  std::sort(t.begin(), t.end(), [](const LaunchOption& a, const LaunchOption& b) { return a.name < b.name; });
  return true;
}

// The pointer holds only until the next successful declare, which may grow and re-sort the vector.
const LaunchOption* LaunchOptions::find(const std::string& name) {
  for (const auto& o : table()) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

const std::vector<LaunchOption>& LaunchOptions::all() { return table(); }

namespace {

std::string needs(const std::string& what, const std::string& value) {
  return "needs " + what + ", not \"" + value + "\"";
}

template <class T>
bool wholeNumberIn(std::string_view text, T& out) {
  // from_chars takes no leading blank or plus sign; "12x" leaves ptr short of the end and is
  // refused.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

LaunchCheck LaunchOptions::notEmpty(std::string what) {
  return [what = std::move(what)](const std::string& value) { return value.empty() ? needs(what, value) : ""; };
}

LaunchCheck LaunchOptions::oneOf(std::vector<std::string> allowed) {
  std::string what;
  for (size_t i = 0; i < allowed.size(); ++i) {
    // Three names read "a, b or c".
    if (i) what += i + 1 == allowed.size() ? " or " : ", ";
    what += allowed[i];
  }
  return [allowed = std::move(allowed), what](const std::string& value) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end() ? "" : needs(what, value);
  };
}

LaunchCheck LaunchOptions::wholeNumber(long long least, std::string what) {
  return [least, what = "a whole number of " + what + " >= " + std::to_string(least)](const std::string& value) {
    long long n = 0;
    return wholeNumberIn(value, n) && n >= least ? "" : needs(what, value);
  };
}

LaunchCheck LaunchOptions::pixelSize() {
  return [](const std::string& value) {
    int w = 0, h = 0;
    return parsePixelSize(value, w, h) ? "" : needs("WIDTHxHEIGHT in pixels (such as 1280x720)", value);
  };
}

// Splits at the first x, so "1x2x3" fails on "2x3". The outputs stay untouched on failure.
bool parsePixelSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!wholeNumberIn(std::string_view(text).substr(0, x), w) || !wholeNumberIn(std::string_view(text).substr(x + 1), h))
    return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace fw
