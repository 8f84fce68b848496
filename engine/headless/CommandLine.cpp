/*
 * Turns the argument list into a GameCommandLine in one pass from left to right, and builds the
 * usage text. Each argument is split into a name and an optional inline value, then matched
 * against the built-in names first and the options declared through LaunchOptions last. The first
 * problem is kept in error and ends the pass, so callers must look at error before using the other
 * fields, which may then be only partly filled. The usage text lists the same declared options, so
 * a newly declared one shows up in both places.
 */
#include "engine/headless/CommandLine.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/LaunchOptions.h"

namespace fw {

namespace {

// Succeeds only when the whole text is a number, so "12x" is refused for whole and floating types
// alike. On failure out may already have been written (12 in this case), so only the result tells
// whether it counts.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  // Without this, strtod would stop at once on the terminating zero and an empty text would pass
  // as the number 0.
  if (text.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    char* end = nullptr;
    out = T(std::strtod(text.c_str(), &end));
    // strtod accepts "inf" and "nan" and turns 1e999 into infinity; the finite test refuses all
    // three.
    return end && *end == '\0' && std::isfinite(double(out));
  } else {
    // from_chars takes no leading space or plus sign, reports a value out of range as an error,
    // and accepts a minus only for signed types, so a seed of -1 is refused rather than wrapped.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
  }
}

// A content folder that is not there or cannot be listed is refused up front
// rather than surfacing later as a missing scene.
std::string checkContentFolder(const std::string& dir) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return "no folder \"" + dir + "\"";
  // Opening the folder is what shows whether it can be listed. The error code form reports a
  // refusal in ec instead of throwing.
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return "cannot read the folder \"" + dir + "\": " + ec.message();
  return "";
}

}  // namespace

GameCommandLine parseGameCommandLine(const std::vector<std::string>& args) {
  GameCommandLine cl;
  // Keeps the first message only: a trailing --scene fails in takeValue and again in the empty
  // check after it, and the first text stands.
  auto fail = [&](std::string why) {
    if (cl.error.empty()) cl.error = std::move(why);
  };
  for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasInlineValue = false;
    if (arg.rfind("--", 0) != 0) {
      fail("unexpected argument \"" + arg + "\"");
      break;
    }
    // Only the first equals sign splits, so --content=a=b gives the name content and the value
    // a=b.
    if (const size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    const std::string name = arg.substr(2);
    // Leaves the inline value in place or moves on to the next argument, advancing i so that the
    // loop does not read it as an option. That argument is taken even when it starts with a dash,
    // which lets --frames -5 reach the range check and its clearer message.
    auto takeValue = [&](const char* what) -> bool {
      if (hasInlineValue) return true;
      if (i + 1 >= args.size()) {
        fail("--" + name + " needs " + what);
        return false;
      }
      value = args[++i];
      return true;
    };
    auto noValue = [&]() {
      if (hasInlineValue) fail("--" + name + " takes no value");
    };

    if (name == "headless") {
      noValue();
      cl.headless = true;
    } else if (name == "fast") {
      noValue();
      cl.fast = true;
    } else if (name == "help") {
      noValue();
      cl.help = true;
    } else if (name == "version") {
      noValue();
      cl.version = true;
    } else if (name == "scene") {
      if (takeValue("a scene name")) cl.scene = value;
      // Catches --scene= as well, where takeValue succeeds with an empty inline value.
      if (cl.scene.empty()) fail("--scene needs a scene name");
    } else if (name == "frames") {
      int64_t n = 0;
      if (takeValue("a number of frames") && (!parseNumber(value, n) || n < 0))
        fail("--frames needs a whole number >= 0, not \"" + value + "\"");
      // Setting the optional even to 0 matters: 0 is a limit that allows no frame, while an unset
      // one means no limit.
      cl.frames = n;
    } else if (name == "seconds") {
      double s = 0;
      if (takeValue("a number of seconds") && (!parseNumber(value, s) || s < 0))
        fail("--seconds needs a number >= 0, not \"" + value + "\"");
      cl.seconds = s;
    } else if (name == "dt") {
      double dt = 0;
      // Zero is refused because game time would then stand still and a limit in seconds would not
      // be reached.
      if (takeValue("a frame duration in seconds") && (!parseNumber(value, dt) || dt <= 0 || dt > 0.1)) {
        fail("--dt needs a frame duration above 0 and at most 0.1 seconds, not \"" + value + "\"");
      }
      cl.dt = dt;
    } else if (name == "seed") {
      uint64_t seed = 0;
      if (takeValue("a number") && !parseNumber(value, seed))
        fail("--seed needs a whole number, not \"" + value + "\"");
      cl.seed = seed;
    } else if (name == "trace") {
      if (takeValue("a file name")) cl.trace = value;
      if (cl.trace.empty()) fail("--trace needs a file name");
    } else if (name == "data-dir") {
      if (takeValue("a folder")) cl.dataDir = value;
      if (cl.dataDir.empty()) fail("--data-dir needs a folder");
    } else if (name == "content") {
      if (takeValue("a folder")) cl.contentDir = value;
      if (cl.contentDir.empty()) {
        fail("--content needs a folder");
      } else if (const std::string why = checkContentFolder(cl.contentDir); !why.empty()) {
        fail("--content: " + why);
      }
    } else if (const LaunchOption* option = LaunchOptions::find(name)) {
      // An empty valueName marks a flag, stored as "1". Built-in names are matched earlier, so a
      // declared option that shares one is not reached here.
      if (option->valueName.empty()) {
        noValue();
        cl.launch[name] = "1";
      } else if (takeValue(option->valueName.c_str())) {
        // Refused here, before anything runs: a layer reading it later
        // would fall back to a default without a word.
        if (const std::string why = option->check ? option->check(value) : ""; !why.empty())
          fail("--" + name + " " + why);
        cl.launch[name] = value;
      }
    } else {
      fail("unknown option --" + name);
    }
  }
  // Tests whether both were given, not their values, so --frames 0 with --seconds 0 is refused
  // too. It waits for the end of the loop because the two can come in either order.
  if (cl.error.empty() && cl.frames && cl.seconds) cl.error = "give either --frames or --seconds, not both";
  return cl;
}

std::string gameUsage() {
  std::ostringstream out;
  out << "usage: fireworks [options]\n"
         "\n"
         "  --headless          run without a window (automated play, bots, tests)\n"
         "  --scene NAME        the scene to start in (a file content/scenes/NAME.json)\n"
         "  --frames N          stop after N frames\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --dt SECONDS        the fixed frame duration of headless runs (default 1/60)\n"
         "  --seed N            seed of the world's random numbers (default 1)\n"
         "  --trace FILE        write the event trace (one JSON object per line)\n"
         "  --data-dir DIR      keep stored settings in DIR\n"
         "  --content DIR       read the game's content from DIR; without it the first\n"
         "                      folder found of $FW_CONTENT_DIR, <program's folder>/content,\n"
         "                      <program's folder>/../share/fireworks/content and, for a\n"
         "                      program in its build folder, the source tree's content\n"
         "  --fast              run headless frames back to back instead of in real time\n"
         "  --help              show this help\n"
         "  --version           show the version\n";
  for (const LaunchOption& o : LaunchOptions::all()) {
    std::string left = "--" + o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    // Pads to the 18 characters used by the fixed lines above, so the help texts line up; a longer
    // option is kept whole and pushes its help to the right.
    if (left.size() < 18) left.resize(18, ' ');
    out << "  " << left << "  " << o.help << "\n";
  }
  return out.str();
}

}  // namespace fw
