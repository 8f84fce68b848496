// Maps the service's fourteen region codes to server addresses.
//
// An address is "host:port", or "embedded": the server that the first game on
// this machine hosts on loopback (EmbeddedServer) and later games join. By
// default every region is "embedded" and the default region is "eu". A JSON
// file may set any of them:
//   { "defaultRegion": "eu", "embeddedPort": 4747,
//     "regions": { "asia": "asia.example.org:4747", "eu": "embedded" } }
// overrideAll() (the game's --server HOST:PORT) points every region at one
// server.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace fw::service {

class RegionConfig {
 public:
  static constexpr std::string_view kEmbedded = "embedded";
  static constexpr unsigned short kDefaultPort = 4747;
  static const std::array<std::string_view, 14>& codes();
  static bool isKnownCode(std::string_view code);
  // "host:port" with a port of 1..65535.
  static bool isServerAddress(const std::string& address);

  RegionConfig();

  // Over the current values; false with a reason for bad JSON, an unknown
  // region code or key, or a malformed address.
  bool loadFile(const std::string& path, std::string* error);
  bool loadJsonText(const std::string& text, std::string* error);

  // Null for a code that is not one of the fourteen.
  std::optional<std::string> addressFor(std::string_view code) const;
  const std::string& defaultRegion() const { return defaultRegion_; }
  unsigned short embeddedPort() const { return embeddedPort_; }
  void setEmbeddedPort(unsigned short port) { embeddedPort_ = port; }
  void setAddress(std::string_view code, std::string address);
  void overrideAll(const std::string& address);

 private:
  std::map<std::string, std::string, std::less<>> addresses_;
  std::string defaultRegion_ = "eu";
  unsigned short embeddedPort_ = kDefaultPort;
};

}  // namespace fw::service
