/*
 * Turns JSON text into a list of timed steps, guided by one table that says which fields each step
 * takes. load reads the file and passes its text to parse, which takes each step in turn: its time
 * and kind first, then each field's value, then the required fields. A value is stored only after
 * its check has passed. The first problem throws, so a caller gets a complete scenario or none.
 */
#include "game/autoplay/Scenario.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

#include "engine/core/Json.h"
#include "engine/input/KeyNames.h"

namespace fw {

namespace {

// What a field holds; each has its own check and message.
enum class FieldType { Name, Text, Seconds, Unit, Number, Point, KeyName, OutputFile };

struct FieldRule {
  const char* name;
  FieldType type;
  bool required;
};

// One row per kind of step. A new step needs a row here, and a field with a new name also needs a
// branch in fill unless its value is a string meant for the step's name.
struct StepRule {
  StepKind kind;
  const char* name;
  std::vector<FieldRule> fields;
};

// Built on first use and kept until the program ends, so the rule and field pointers that parse
// takes into it stay valid.
const std::vector<StepRule>& rules() {
  using F = FieldType;
  static const std::vector<StepRule> table = {
      {StepKind::Press, "press", {{"button", F::Name, true}}},
      {StepKind::Release, "release", {{"button", F::Name, true}}},
      {StepKind::Tap, "tap", {{"button", F::Name, true}}},
      {StepKind::Hold, "hold", {{"button", F::Name, true}, {"for", F::Seconds, true}}},
      {StepKind::Drag, "drag", {{"from", F::Point, true}, {"to", F::Point, true}, {"over", F::Seconds, false}}},
      {StepKind::Joystick, "joystick", {{"x", F::Unit, true}, {"y", F::Unit, true}, {"for", F::Seconds, true}}},
      {StepKind::Look, "look", {{"dx", F::Number, true}, {"dy", F::Number, true}, {"over", F::Seconds, false}}},
      {StepKind::Click, "click", {{"widget", F::Name, true}}},
      {StepKind::Type, "type", {{"text", F::Text, true}}},
      {StepKind::Key, "key", {{"key", F::KeyName, true}}},
      {StepKind::Teleport, "teleport", {{"to", F::Name, true}, {"offset", F::Number, false}}},
      {StepKind::Face, "face", {{"to", F::Name, true}}},
      {StepKind::Screenshot, "screenshot", {{"file", F::OutputFile, true}}},
      {StepKind::Quit, "quit", {}},
  };
  return table;
}

std::string knownSteps() {
  std::string out;
  for (const StepRule& r : rules()) out += (out.empty() ? "" : ", ") + std::string(r.name);
  return out;
}

// Why the value does not fit, or empty.
std::string check(const Json& v, FieldType type, const std::string& field) {
  const std::string q = "\"" + field + "\"";
  // Each case tests the JSON type before it reads the value, so a wrong type becomes a message
  // here instead of an error from the conversion.
  switch (type) {
    case FieldType::Name:
      if (!v.is_string() || v.get<std::string>().empty()) return q + " must be a non-empty string";
      return {};
    case FieldType::OutputFile: {
      // A scenario is a file that travels; what it writes stays below the folder the run is in.
      if (!v.is_string() || v.get<std::string>().empty()) return q + " must be a non-empty string";
      const std::filesystem::path p(v.get<std::string>());
      const bool climbs =
          std::any_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
      // On Windows "C:x" has a root name and "\x" a root directory though neither is absolute,
      // hence the separate tests. Whole path parts are compared with "..", so "a..b.png" passes,
      // while "shots/../a.png" is refused even though it would end up inside.
      if (p.is_absolute() || p.has_root_name() || p.has_root_directory() || climbs)
        return q + " must be a path inside the working folder, not " + v.dump();
      return {};
    }
    case FieldType::Text:
      if (!v.is_string()) return q + " must be a string";
      return {};
    case FieldType::KeyName:
      if (!v.is_string()) return q + " must be a key name (a string)";
      if (!isKeyboardKeyName(v.get<std::string>())) return "unknown key name \"" + v.get<std::string>() + "\"";
      return {};
    case FieldType::Seconds:
      // Zero is allowed: ScenarioRunner takes a drag or look of no length as fully due at its
      // first move.
      if (!v.is_number() || v.get<double>() < 0) return q + " must be a number of seconds >= 0";
      return {};
    case FieldType::Unit:
      if (!v.is_number() || v.get<double>() < -1 || v.get<double>() > 1) return q + " must be a number from -1 to 1";
      return {};
    case FieldType::Number:
      if (!v.is_number()) return q + " must be a number";
      return {};
    case FieldType::Point:
      if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        return q + " must be a point in pixels, [x, y]";
      return {};
  }
  return {};
}

// Relies on check having accepted a Point; it does not look at the size or types itself.
Vec2 point(const Json& v) { return {v[0].get<float>(), v[1].get<float>()}; }

// The order of the branches matters. "text" must come before the general string branch, or typed
// text would land in the step's name; that branch then takes buttons, widgets, keys, files and the
// object named by "to". Optional fields left out keep the defaults of ScenarioStep, such as an
// offset of 1.
void fill(ScenarioStep& step, const std::string& field, const Json& v) {
  // "to" is a point for a drag and an object's name for teleport and face.
  if (field == "from") {
    step.from = point(v);
  } else if (field == "to" && v.is_array()) {
    step.to = point(v);
  } else if (field == "text") {
    step.text = v.get<std::string>();
  } else if (v.is_string()) {
    step.name = v.get<std::string>();
  } else if (field == "for" || field == "over") {
    step.duration = v.get<double>();
  } else if (field == "x" || field == "dx") {
    step.amount.x = v.get<float>();
  } else if (field == "y" || field == "dy") {
    step.amount.y = v.get<float>();
  } else if (field == "offset") {
    step.offset = v.get<float>();
  }
}

}  // namespace

// Gives "?" for a kind that has no row in the table.
const char* stepKindName(StepKind kind) {
  for (const StepRule& r : rules()) {
    if (r.kind == kind) return r.name;
  }
  return "?";
}

Scenario Scenario::parse(const std::string& text, const std::string& fileName) {
  JsonDocument doc;
  try {
    doc = JsonDocument::parse(text, fileName);
  } catch (const ContentError& e) {
    // Rethrown as ScenarioError so that malformed JSON and bad steps reach the caller as the same
    // type.
    throw ScenarioError(e.what());
  }
  const Json& root = doc.root();
  if (!root.is_array()) throw ScenarioError(fileName + ": a scenario is a JSON array of steps");

  Scenario scenario;
  scenario.fileName_ = fileName;
  double lastAt = 0;
  for (size_t i = 0; i < root.size(); ++i) {
    const Json& s = root[i];
    const int line = doc.lineOf(s);
    // Always throws, and the code below depends on that: after a failed test nothing further runs,
    // so the rule and field pointers are not null where they are used. The line is left out of the
    // message when it is not above 0.
    const auto fail = [&](const std::string& why) {
      std::ostringstream out;
      out << fileName << ": step " << i;
      if (line > 0) out << " (line " << line << ")";
      out << ": " << why;
      throw ScenarioError(out.str());
    };
    if (!s.is_object()) fail("a step is an object with \"at\" and \"do\"");
    if (!s.contains("at")) fail("missing field \"at\"");
    if (!s["at"].is_number()) fail("\"at\" must be a number of seconds");
    const double at = s["at"].get<double>();
    if (at < 0) fail("\"at\" must be >= 0, not " + s["at"].dump());
    // Equal times are fine and such steps keep their array order: 1, 1, 2 is accepted, while 2
    // followed by 1 is refused.
    if (i > 0 && at < lastAt)
      fail("\"at\" goes backwards (" + s["at"].dump() + " after " + root[i - 1]["at"].dump() + ")");
    if (!s.contains("do")) fail("missing field \"do\"");
    if (!s["do"].is_string()) fail("\"do\" must be a string");
    const std::string what = s["do"].get<std::string>();
    const StepRule* rule = nullptr;
    for (const StepRule& r : rules()) {
      if (what == r.name) rule = &r;
    }
    if (!rule) fail("unknown \"do\": \"" + what + "\" (steps are " + knownSteps() + ")");

    ScenarioStep step;
    step.at = at;
    step.kind = rule->kind;
    step.line = line;
    for (const auto& [key, value] : s.items()) {
      if (key == "at" || key == "do") continue;
      const FieldRule* field = nullptr;
      for (const FieldRule& f : rule->fields) {
        if (key == f.name) field = &f;
      }
      // Fields are matched against this step's own row, so "over" is accepted for a drag but
      // refused for a hold.
      if (!field) fail("unknown field \"" + key + "\" for \"" + what + "\"");
      if (const std::string why = check(value, field->type, key); !why.empty()) fail(why);
      fill(step, key, value);
    }
    // Runs after the given fields were checked, so a misspelt required field is reported as
    // unknown rather than as missing.
    for (const FieldRule& f : rule->fields) {
      if (f.required && !s.contains(f.name)) fail("\"" + what + "\" needs the field \"" + f.name + "\"");
    }
    scenario.steps_.push_back(std::move(step));
    lastAt = at;
  }
  return scenario;
}

Scenario Scenario::load(const std::filesystem::path& file) {
  // Binary mode hands the parser the bytes as they are in the file, without line-ending
  // conversion.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScenarioError(file.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), file.string());
}

}  // namespace fw
