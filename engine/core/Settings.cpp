/*
 * Keeps typed key-value settings in memory and mirrors them to one JSON file. Construction loads
 * the file into values_; the getters read that map, while the setters and deletes change it and
 * raise dirty_, and save() rewrites the whole file when dirty_ is set. The destructor saves too
 * but drops the result, so a caller that must know about a failure has to call save() itself. With
 * an empty file path save() just clears dirty_.
 */
#include "engine/core/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace fw {

namespace {

// write may take fewer bytes than asked, so the loop resumes at data + done until the rest is out.
// A call interrupted by a signal (EINTR) is repeated; other errors leave errno set for the
// caller's message.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// A rename changes the directory, so the directory needs its own fsync before the new name is sure
// to survive a power cut. A failure here is ignored and does not fail the save.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder, Warn warn)
    : file_(std::move(folder) / "settings.json"), warn_(std::move(warn)) {
  load();
}

SettingsStore::~SettingsStore() {
  if (dirty_) save();
}

// A variable that is set but empty counts as unset. With neither variable the folder falls under
// the working directory.
std::filesystem::path SettingsStore::defaultFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "fireworks";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / "fireworks";
  }
  return std::filesystem::current_path() / ".fireworks";
}

void SettingsStore::warn(const std::string& text) const {
  if (warn_) warn_(text);
}

void SettingsStore::load() {
  std::error_code ec;
  // A temporary file left by a crash mid-save is the unfinished new one.
  std::filesystem::remove(file_.string() + ".tmp", ec);
  if (!std::filesystem::exists(file_, ec)) return;

  std::string reason;
  // Entries gather in a local map that replaces values_ after the whole file has been read, so a
  // bad entry cannot leave half of the settings loaded.
  std::map<std::string, Value> loaded;
  try {
    std::ifstream in(file_, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open it");
    std::ostringstream ss;
    ss << in.rdbuf();
    const auto doc = nlohmann::json::parse(ss.str());
    if (!doc.is_object() || doc.value("version", 0) != 1 || !doc.contains("values") || !doc["values"].is_object()) {
      throw std::runtime_error("not a settings file of this game");
    }
    for (const auto& [key, v] : doc["values"].items()) {
      // Each value is an object whose single member names the type, as in "volume": {"float":
      // 0.5}. The tag keeps a float that happens to be whole from coming back as an int.
      if (!v.is_object() || v.size() != 1) throw std::runtime_error("bad entry \"" + key + "\"");
      if (v.contains("int") && v["int"].is_number_integer()) {
        loaded[key] = v["int"].get<int>();
      } else if (v.contains("float") && v["float"].is_number()) {
        loaded[key] = v["float"].get<float>();
      } else if (v.contains("string") && v["string"].is_string()) {
        loaded[key] = v["string"].get<std::string>();
      } else {
        throw std::runtime_error("bad entry \"" + key + "\"");
      }
    }
  } catch (const std::exception& e) {
    reason = e.what();
  }
  if (reason.empty()) {
    values_ = std::move(loaded);
    return;
  }
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // A name of its own, so a second bad file within the second keeps the first.
  std::filesystem::path aside = file_.string() + ".corrupt-" + std::to_string(stamp);
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 100; ++n)
    aside = file_.string() + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    warn("stored settings in " + file_.string() + " could not be read (" + reason + ") and could not be set aside (" +
         ec.message() + "); the file is left as it was, starting with defaults");
    return;
  }
  warn("stored settings in " + file_.string() + " could not be read (" + reason + "); set aside as " +
       aside.filename().string() + ", starting with defaults");
}

// Nothing is converted between types: a key stored by setFloat gives the fallback here, just as a
// missing key does. The other getters follow the same rule.
int SettingsStore::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

float SettingsStore::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : fallback;
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : fallback;
}

void SettingsStore::setInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_ = true;
}

void SettingsStore::setFloat(const std::string& key, float value) {
  values_[key] = value;
  dirty_ = true;
}

void SettingsStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  dirty_ = true;
}

bool SettingsStore::hasKey(const std::string& key) const { return values_.count(key) > 0; }

void SettingsStore::deleteKey(const std::string& key) {
  // erase returns the number of entries removed, so deleting an unknown key does not cause a
  // write.
  if (values_.erase(key)) dirty_ = true;
}

void SettingsStore::deleteAll() {
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

bool SettingsStore::save() {
  if (file_.empty()) {
    dirty_ = false;
    return true;
  }
  if (!dirty_) return true;
  nlohmann::json doc = {{"version", 1}, {"values", nlohmann::json::object()}};
  for (const auto& [key, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) doc["values"][key] = {{"int", *i}};
    if (const float* f = std::get_if<float>(&v)) doc["values"][key] = {{"float", *f}};
    if (const std::string* s = std::get_if<std::string>(&v)) doc["values"][key] = {{"string", *s}};
  }
  // Invalid UTF-8 in a string is replaced instead of making dump throw, which matters because the
  // destructor saves as well.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const std::string tmp = file_.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    warn("cannot save settings to " + tmp + ": " + std::strerror(errno));
    return false;
  }
  const bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  // close may overwrite errno, so the cause of a failed write or fsync is kept before it.
  const int savedErrno = errno;
  ::close(fd);
  // The rename has to follow the fsync, or a crash could leave the real name on contents that had
  // not reached the disk. On failure dirty_ stays true, so a later save tries again.
  if (!ok || ::rename(tmp.c_str(), file_.c_str()) != 0) {
    warn("cannot save settings to " + file_.string() + ": " + std::strerror(ok ? errno : savedErrno));
    ::unlink(tmp.c_str());
    return false;
  }
  syncFolder(file_.parent_path());
  dirty_ = false;
  return true;
}

}  // namespace fw
