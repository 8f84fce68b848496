#include "game/shows/ShowFile.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fw {

namespace {

using nlohmann::json;

constexpr size_t kMaxFireworks = 200;
constexpr size_t kMaxWires = 400;
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxNameLength = 48;

bool readVec3(const json& j, Vec3& out) {
  if (!j.is_array() || j.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!j[i].is_number()) return false;
    const double v = j[i].get<double>();
    if (!std::isfinite(v) || std::abs(v) > 1000) return false;
    out[i] = float(v);
  }
  return true;
}

double rounded(double v) { return std::round(v * 10000.0) / 10000.0; }
json vec(Vec3 v) { return json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }

}  // namespace

float ShowLayout::radius() const {
  float r = 1;
  for (const ShowFirework& f : fireworks) r = std::max(r, glm::length(Vec3(f.position.x, 0, f.position.z)));
  return r;
}

std::optional<ShowLayout> parseShow(const std::string& text, const ShowKindCheck& isKind, std::string& error) {
  json doc;
  try {
    doc = json::parse(text, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::parse_error& e) {
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "a show is a JSON object with \"fireworks\"";
    return std::nullopt;
  }
  ShowLayout show;
  if (doc.contains("name")) {
    if (!doc["name"].is_string()) {
      error = "\"name\" is not a string";
      return std::nullopt;
    }
    show.name = doc["name"].get<std::string>();
    if (show.name.size() > 100) {
      error = "\"name\" is longer than 100 characters";
      return std::nullopt;
    }
  }
  const json* list = doc.contains("fireworks") ? &doc["fireworks"] : nullptr;
  if (!list || !list->is_array() || list->empty()) {
    error = "\"fireworks\" is missing or empty";
    return std::nullopt;
  }
  if (list->size() > kMaxFireworks) {
    error = "more than " + std::to_string(kMaxFireworks) + " fireworks";
    return std::nullopt;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& f = (*list)[i];
    const std::string where = "fireworks[" + std::to_string(i) + "]";
    ShowFirework out;
    if (!f.is_object() || !f.contains("kind") || !f["kind"].is_string()) {
      error = where + ": no \"kind\"";
      return std::nullopt;
    }
    out.kind = f["kind"].get<std::string>();
    if (!isKind(out.kind)) {
      error = where + ": unknown kind \"" + out.kind + "\"";
      return std::nullopt;
    }
    if (!f.contains("position") || !readVec3(f["position"], out.position)) {
      error = where + ": \"position\" is not [x, y, z] in metres";
      return std::nullopt;
    }
    if (f.contains("direction")) {
      if (!readVec3(f["direction"], out.direction) || glm::length(out.direction) < 1e-3f) {
        error = where + ": \"direction\" is not a direction [x, y, z]";
        return std::nullopt;
      }
      out.direction = glm::normalize(out.direction);
    }
    if (f.contains("light")) {
      if (!f["light"].is_number() || !(f["light"].get<double>() >= 0) || f["light"].get<double>() > 3600) {
        error = where + ": \"light\" is not a number of seconds (0..3600)";
        return std::nullopt;
      }
      out.light = f["light"].get<double>();
    }
    show.fireworks.push_back(out);
  }
  if (doc.contains("wires")) {
    if (!doc["wires"].is_array()) {
      error = "\"wires\" is not a list";
      return std::nullopt;
    }
    if (doc["wires"].size() > kMaxWires) {
      error = "more than " + std::to_string(kMaxWires) + " wires";
      return std::nullopt;
    }
    const int n = int(show.fireworks.size());
    for (size_t i = 0; i < doc["wires"].size(); ++i) {
      const json& w = doc["wires"][i];
      const std::string where = "wires[" + std::to_string(i) + "]";
      if (!w.is_object() || !w.contains("from") || !w.contains("to") || !w["from"].is_number_integer() ||
          !w["to"].is_number_integer()) {
        error = where + ": \"from\" and \"to\" are firework numbers";
        return std::nullopt;
      }
      const int from = w["from"].get<int>(), to = w["to"].get<int>();
      if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        error = where + ": joins no two fireworks of the show (0.." + std::to_string(n - 1) + ")";
        return std::nullopt;
      }
      show.wires.push_back({from, to});
    }
  }
  return show;
}

std::string showToJson(const ShowLayout& show) {
  json fireworks = json::array();
  for (const ShowFirework& f : show.fireworks) {
    json o = {{"kind", f.kind}, {"position", vec(f.position)}, {"direction", vec(f.direction)}};
    if (f.light) o["light"] = rounded(*f.light);
    fireworks.push_back(o);
  }
  json wires = json::array();
  for (const ShowWire& w : show.wires) wires.push_back({{"from", w.from}, {"to", w.to}});
  const json doc = {{"name", show.name}, {"fireworks", fireworks}, {"wires", wires}};
  return doc.dump(1) + "\n";
}

std::string showFileName(const std::string& showName) {
  std::string out;
  for (const char c : showName) {
    if (out.size() >= kMaxNameLength) break;
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    out += plain ? c : '_';
  }
  // Never empty, never a name the file system treats specially.
  if (out.find_first_not_of('_') == std::string::npos) out = "pertunjukan" + out;
  return out;
}

std::optional<ShowLayout> readShowFile(const std::filesystem::path& file, const ShowKindCheck& isKind,
                                       std::string& error) {
  std::error_code ec;
  if (const auto size = std::filesystem::file_size(file, ec); !ec && size > kMaxFileBytes) {
    error = file.string() + ": larger than a show can be (1 MB)";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  auto show = parseShow(text.str(), isKind, why);
  if (!show) error = file.string() + ": " + why;
  return show;
}

std::optional<std::filesystem::path> writeShowFile(const std::filesystem::path& folder, const ShowLayout& show,
                                                   std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = folder / (showFileName(show.name) + ".json");
  const std::filesystem::path partial = folder / (showFileName(show.name) + ".json.part");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << showToJson(show);
    out.flush();
    if (!out) {
      error = "cannot write " + partial.string();
      std::filesystem::remove(partial, ec);
      return std::nullopt;
    }
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    error = "cannot write " + file.string() + ": " + ec.message();
    std::filesystem::remove(partial, ec);
    return std::nullopt;
  }
  return file;
}

std::optional<std::filesystem::path> findShow(const std::string& name, const std::filesystem::path& ownFolder,
                                              const std::filesystem::path& shippedFolder) {
  if (name.empty() || showFileName(name) != name) return std::nullopt;
  for (const auto& folder : {ownFolder, shippedFolder}) {
    if (folder.empty()) continue;
    const auto file = folder / (name + ".json");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

}  // namespace fw
