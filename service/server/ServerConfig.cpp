#include "service/server/ServerConfig.h"

#include "service/protocol/Limits.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace fw::service {
namespace {

bool readCount(const nlohmann::json& v, std::size_t min, std::size_t max, std::size_t& out) {
  if (!v.is_number_integer()) return false;
  const auto x = v.get<long long>();
  if (x < static_cast<long long>(min) || x > static_cast<long long>(max)) return false;
  out = static_cast<std::size_t>(x);
  return true;
}

bool readSeconds(const nlohmann::json& v, double min, double max, double& out) {
  if (!v.is_number()) return false;
  const double x = v.get<double>();
  if (!(x >= min && x <= max)) return false;
  out = x;
  return true;
}

bool readName(const nlohmann::json& v, std::size_t maxBytes, std::string& out) {
  if (!v.is_string()) return false;
  const auto s = v.get<std::string>();
  if (s.empty() || s.size() > maxBytes) return false;
  out = s;
  return true;
}

}  // namespace

bool ServerConfig::loadFile(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open config file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!loadJsonText(text.str(), error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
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
