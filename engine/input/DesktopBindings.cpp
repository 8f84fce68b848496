#include "engine/input/DesktopBindings.h"

#include "engine/core/Json.h"
#include "engine/input/KeyNames.h"

namespace fw {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what) { throw ContentError(file + ": " + what); }

// Accepts "w" as well as ["w", "up"] and gives a list either way. An empty list is valid and
// leaves that direction without keys, since the result replaces the default.
std::vector<std::string> keys(const Json& v, const std::string& file, const std::string& where) {
  std::vector<std::string> out;
  if (v.is_string()) return {canonicalKeyName(v.get<std::string>())};
  if (!v.is_array()) fail(file, where + " must be a key name or a list of them");
  for (const Json& k : v) {
    if (!k.is_string()) fail(file, where + " must hold key names");
    out.push_back(canonicalKeyName(k.get<std::string>()));
  }
  return out;
}

// Callers pass the current setting as the fallback, so a missing key leaves the default as it was.
float number(const Json& o, const char* key, float fallback, const std::string& file, const std::string& where) {
  if (!o.contains(key)) return fallback;
  if (!o[key].is_number()) fail(file, where + "." + key + " must be a number");
  return o[key].get<float>();
}

// Reports a misspelt setting instead of silently leaving its default in force. It also makes sure
// that o is an object, which callers rely on before they look up keys in it.
void onlyKeys(const Json& o, std::initializer_list<const char*> allowed, const std::string& file,
              const std::string& where) {
  if (!o.is_object()) fail(file, where + " must be an object");
  for (const auto& [k, v] : o.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || k == a;
    if (!known) fail(file, where + " has no setting \"" + k + "\"");
  }
}

}  // namespace

DesktopBindings DesktopBindings::defaults() {
  DesktopBindings b;
  const auto bind = [&](const char* key, const char* button, bool locked = false) {
    b.buttons.push_back({canonicalKeyName(key), button, locked});
  };
  bind("F", "Fire");
  bind("Mouse 0", "Fire", true);
  bind("Space", "Jump");
  bind("Q", "Aim");
  bind("C", "Crouch");
  bind("E", "Equip");
  bind("G", "Gas");
  bind("R", "Reload");
  bind("Tab", "PlayerList");
  bind("T", "chatType");
  bind("Return", "enterchat");
  bind("M", "SlowMotion");
  bind("P", "Photo");
  b.joystick.up = {"w", "up"};
  b.joystick.down = {"s", "down"};
  b.joystick.left = {"a", "left"};
  b.joystick.right = {"d", "right"};
  b.joystick.sprint = {"leftshift", "rightshift"};
  return b;
}

DesktopBindings DesktopBindings::parse(const Json& json, const std::string& file) {
  DesktopBindings b = defaults();
  onlyKeys(json, {"buttons", "joystick", "look"}, file, "the bindings");
  if (json.contains("buttons")) {
    const Json& list = json["buttons"];
    if (!list.is_array()) fail(file, "buttons must be a list");
    // The file's list stands alone: one entry means one binding in total, and an empty list means
    // no buttons.
    b.buttons.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      // Entries count from 0, so a problem in the third is reported under buttons[2].
      const std::string where = "buttons[" + std::to_string(i) + "]";
      const Json& e = list[i];
      onlyKeys(e, {"key", "button", "whenPointerLocked"}, file, where);
      if (!e.contains("key") || !e["key"].is_string()) fail(file, where + " needs a \"key\" name");
      if (!e.contains("button") || !e["button"].is_string()) fail(file, where + " needs a \"button\" name");
      // The last field is the value used when whenPointerLocked is left out.
      ButtonBinding bb{canonicalKeyName(e["key"].get<std::string>()), e["button"].get<std::string>(), false};
      if (e.contains("whenPointerLocked")) {
        if (!e["whenPointerLocked"].is_boolean()) fail(file, where + ".whenPointerLocked must be true or false");
        bb.whenPointerLocked = e["whenPointerLocked"].get<bool>();
      }
      b.buttons.push_back(std::move(bb));
    }
  }
  if (json.contains("joystick")) {
    const Json& j = json["joystick"];
    onlyKeys(j, {"up", "down", "left", "right", "sprint", "walkDeflection", "sprintDeflection"}, file, "joystick");
    if (j.contains("up")) b.joystick.up = keys(j["up"], file, "joystick.up");
    if (j.contains("down")) b.joystick.down = keys(j["down"], file, "joystick.down");
    if (j.contains("left")) b.joystick.left = keys(j["left"], file, "joystick.left");
    if (j.contains("right")) b.joystick.right = keys(j["right"], file, "joystick.right");
    if (j.contains("sprint")) b.joystick.sprint = keys(j["sprint"], file, "joystick.sprint");
    b.joystick.walkDeflection = number(j, "walkDeflection", b.joystick.walkDeflection, file, "joystick");
    b.joystick.sprintDeflection = number(j, "sprintDeflection", b.joystick.sprintDeflection, file, "joystick");
    // Runs after both are read, so it checks the values that will be in force, whether from the
    // file or the defaults. 0 and 1 themselves are allowed.
    for (float d : {b.joystick.walkDeflection, b.joystick.sprintDeflection}) {
      if (d < 0 || d > 1) fail(file, "joystick deflections lie between 0 and 1");
    }
  }
  if (json.contains("look")) {
    const Json& l = json["look"];
    onlyKeys(l, {"mouseButton", "withPointerLock", "sensitivity"}, file, "look");
    if (l.contains("mouseButton")) {
      // The type test must come first, so that the value is read as an int only when it is one:
      // 1.5 is refused by the type, 3 by the range.
      if (!l["mouseButton"].is_number_integer() || l["mouseButton"].get<int>() < -1 ||
          l["mouseButton"].get<int>() > 2) {
        fail(file, "look.mouseButton is 0 (left), 1 (right), 2 (middle) or -1 (none)");
      }
      b.look.mouseButton = l["mouseButton"].get<int>();
    }
    if (l.contains("withPointerLock")) {
      if (!l["withPointerLock"].is_boolean()) fail(file, "look.withPointerLock must be true or false");
      b.look.withPointerLock = l["withPointerLock"].get<bool>();
    }
    b.look.sensitivity = number(l, "sensitivity", b.look.sensitivity, file, "look");
  }
  return b;
}

// The path is also passed to parse as text, so that its errors name the file.
DesktopBindings DesktopBindings::load(const std::filesystem::path& file) {
  const JsonDocument doc = JsonDocument::parseFile(file.string());
  return parse(doc.root(), file.string());
}

}  // namespace fw
