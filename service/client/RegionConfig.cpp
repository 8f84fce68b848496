#include "service/client/RegionConfig.h"

#include "service/transport/ConfigFile.h"
#include "service/transport/EnetLibrary.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace fw::service {

const std::array<std::string_view, 14>& RegionConfig::codes() {
  static constexpr std::array<std::string_view, 14> kCodes = {"asia", "au", "cae", "eu", "in", "jp", "ru",
                                                              "rue",  "za", "sa",  "kr", "tr", "us", "usw"};
  return kCodes;
}

bool RegionConfig::isKnownCode(std::string_view code) {
  const auto& all = codes();
  return std::find(all.begin(), all.end(), code) != all.end();
}

RegionConfig::RegionConfig() {
  for (const std::string_view code : codes()) addresses_.emplace(std::string(code), std::string(kEmbedded));
}

std::optional<std::string> RegionConfig::addressFor(std::string_view code) const {
  const auto it = addresses_.find(code);
  if (it == addresses_.end()) return std::nullopt;
  return it->second;
}

// An unknown code is ignored rather than added.
void RegionConfig::setAddress(std::string_view code, std::string address) {
  const auto it = addresses_.find(code);
  if (it != addresses_.end()) it->second = std::move(address);
}

bool RegionConfig::isServerAddress(const std::string& address) {
  std::string host;
  unsigned short port = 0;
  return splitHostPort(address, host, port);
}

// Replaces "embedded" entries too; the default region and the embedded port stay as they are.
void RegionConfig::overrideAll(const std::string& address) {
  for (auto& [code, value] : addresses_) value = address;
}

bool RegionConfig::loadFile(const std::string& path, std::string* error) {
  return loadConfigFile(path, "region", error,
                        [this](const std::string& text, std::string* why) { return loadJsonText(text, why); });
}

bool RegionConfig::loadJsonText(const std::string& text, std::string* error) {
  // The arguments ask for no callback, no exceptions (bad text gives a discarded value instead)
  // and tolerance for comments in the JSON.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  // Changes go into a copy that replaces this object only once the whole text is accepted, so a
  // failure at any key leaves the current values alone. Keys that are absent keep what they had.
  RegionConfig next = *this;
  for (const auto& [key, value] : doc.items()) {
    if (key == "defaultRegion") {
      if (!value.is_string() || !isKnownCode(value.get<std::string>()))
        return fail("defaultRegion is not a region code");
      next.defaultRegion_ = value.get<std::string>();
    } else if (key == "embeddedPort") {
      // The range is tested before narrowing: 70000 cast straight to an unsigned short would
      // become 4464 and pass for a port.
      if (!value.is_number_integer() || value.get<long long>() < 1 || value.get<long long>() > 65535) {
        return fail("embeddedPort is not a port number");
      }
      next.embeddedPort_ = static_cast<unsigned short>(value.get<long long>());
    } else if (key == "regions") {
      if (!value.is_object()) return fail("regions is not an object");
      for (const auto& [code, address] : value.items()) {
        if (!isKnownCode(code)) return fail("unknown region code \"" + code + "\"");
        std::string host;
        unsigned short port = 0;
        // The host and port only serve the check; the address is stored as it was written.
        if (!address.is_string() ||
            (address.get<std::string>() != kEmbedded && !splitHostPort(address.get<std::string>(), host, port))) {
          return fail("region \"" + code + "\": address is neither host:port nor \"embedded\"");
        }
        next.setAddress(code, address.get<std::string>());
      }
    } else {
      return fail("unknown key \"" + key + "\"");
    }
  }
  *this = std::move(next);
  return true;
}

}  // namespace fw::service
