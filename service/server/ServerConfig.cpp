#include "service/server/ServerConfig.h"

#include "service/protocol/CleanText.h"
#include "service/protocol/Limits.h"
#include "service/transport/ConfigFile.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace fw::service {
namespace {

// Takes JSON integers only, so 20 passes and 20.0 is refused. Comparing as signed long long makes
// -1 fail the minimum instead of turning into a huge size_t.
bool readCount(const nlohmann::json& v, std::size_t min, std::size_t max, std::size_t& out) {
  if (!v.is_number_integer()) return false;
  const auto x = v.get<long long>();
  if (x < static_cast<long long>(min) || x > static_cast<long long>(max)) return false;
  out = static_cast<std::size_t>(x);
  return true;
}

// Serves rates and bursts as well as times; whole numbers and fractions both pass, and the bounds
// are inclusive.
bool readSeconds(const nlohmann::json& v, double min, double max, double& out) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  // The negated form also refuses NaN, for which both comparisons are false.
  if (!(x >= min && x <= max)) return false;
  out = x;
  return true;
}

// Length is counted in bytes, so multi-byte UTF-8 letters use up the limit sooner.
bool readName(const nlohmann::json& v, std::size_t maxBytes, std::string& out) {
  if (!v.is_string()) return false;
  const auto s = v.get<std::string>();
  if (s.empty() || s.size() > maxBytes) return false;
  out = s;
  return true;
}

// One bad entry refuses the whole array. An empty array is accepted and leaves no restriction on
// templates.
bool readNames(const nlohmann::json& v, std::size_t maxBytes, std::vector<std::string>& out) {
  if (!v.is_array()) return false;
  std::vector<std::string> names;
  for (const auto& item : v) {
    std::string name;
    if (!readName(item, maxBytes, name)) return false;
    names.push_back(std::move(name));
  }
  out = std::move(names);
  return true;
}

// Any text that still says something once cleaned; an empty string clears it.
bool readAnnouncement(const nlohmann::json& v, std::string& out) {
  if (!v.is_string()) return false;
  const auto raw = v.get<std::string>();
  std::string text = cleanText(raw, limits::kMaxAnnouncement);
  if (text.empty() && !raw.empty()) return false;
  out = std::move(text);
  return true;
}

}  // namespace

bool ServerConfig::loadTemplateList(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open template list " + path;
    return false;
  }
  std::vector<std::string> names;
  std::string line;
  // The counter advances in the loop header, so skipped lines count too and the error names the
  // line an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    // Trims both ends, including the \r of Windows line endings, but keeps inner spaces: in " Bolt
    // \r" first is 1 and last is 4, so four characters from index 1 give "Bolt".
    const auto last = line.find_last_not_of(" \t\r");
    std::string name = line.substr(first, last - first + 1);
    if (name.size() > limits::kMaxTemplateName) {
      if (error) *error = path + ":" + std::to_string(number) + ": template name longer than the protocol allows";
      return false;
    }
    names.push_back(std::move(name));
  }
  if (names.empty()) {
    if (error) *error = path + ": no template names (an empty list would allow every template)";
    return false;
  }
  creatableTemplates = std::move(names);
  return true;
}

bool ServerConfig::loadFile(const std::string& path, std::string* error) {
  return loadConfigFile(path, "config", error,
                        [this](const std::string& text, std::string* why) { return loadJsonText(text, why); });
}

bool ServerConfig::loadJsonText(const std::string& text, std::string* error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
  if (doc.is_discarded() || !doc.is_object()) {
    if (error) *error = "not a JSON object";
    return false;
  }
  ServerConfig next = *this;
  for (const auto& [key, value] : doc.items()) {
    bool ok = false;
    if (key == "appId")
      ok = readName(value, limits::kMaxAppId, next.appId);
    else if (key == "serverName")
      ok = readName(value, limits::kMaxRoomName, next.serverName);
    else if (key == "maxPlayers")
      ok = readCount(value, 1, 4000, next.maxPlayers);
    else if (key == "maxRooms")
      ok = readCount(value, 1, 100000, next.maxRooms);
    else if (key == "maxPlayersPerRoom")
      ok = readCount(value, 1, limits::kMaxPlayersPerRoom, next.maxPlayersPerRoom);
    else if (key == "maxCreationsPerRoom")
      ok = readCount(value, 1, 100000, next.maxCreationsPerRoom);
    else if (key == "messagesPerSecond")
      ok = readSeconds(value, 1, 1e6, next.messagesPerSecond);
    else if (key == "messageBurst")
      ok = readSeconds(value, 1, 1e6, next.messageBurst);
    else if (key == "handshakeTimeout")
      ok = readSeconds(value, 0.1, 3600, next.handshakeTimeout);
    else if (key == "silenceTimeout")
      ok = readSeconds(value, 0.1, 3600, next.silenceTimeout);
    else if (key == "batchAbovePerSecond")
      ok = readSeconds(value, 0, 1e9, next.batchAbovePerSecond);
    else if (key == "batchInterval")
      ok = readSeconds(value, 0, 0.05, next.batchInterval);
    else if (key == "creatableTemplates")
      ok = readNames(value, limits::kMaxTemplateName, next.creatableTemplates);
    else if (key == "roomChangeBurst")
      ok = readSeconds(value, 1, 1e9, next.roomChangeBurst);
    else if (key == "roomChangesPerSecond")
      ok = readSeconds(value, 0.001, 1e9, next.roomChangesPerSecond);
    else if (key == "maxConnectionsPerAddress")
      ok = readCount(value, 0, 100000, next.maxConnectionsPerAddress);
    else if (key == "maxQueuedBytesPerClient")
      ok = readCount(value, 64 * 1024, std::size_t{1} << 32, next.maxQueuedBytesPerClient);
    else if (key == "announcement")
      ok = readAnnouncement(value, next.announcement);
    else {
      if (error) *error = "unknown key \"" + key + "\"";
      return false;
    }
    if (!ok) {
      if (error) *error = "bad value for \"" + key + "\"";
      return false;
    }
  }
  *this = next;
  return true;
}

}  // namespace fw::service
