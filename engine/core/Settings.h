/*
 * Stored settings: a small persistent key-value store (ints, floats,
 * strings) in the user's data folder, $XDG_DATA_HOME/fireworks or
 * ~/.local/share/fireworks, or a folder given with --data-dir.
 *
 * Saving writes a new file beside the old one, flushes it to disk and renames
 * it over the old one, so a crash in the middle leaves either the old or the
 * new file, never half of one. A file that cannot be read is set aside
 * (renamed with ".corrupt-<time>") with a warning, and the store starts empty.
 */
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace fw {

class SettingsStore {
 public:
  using Warn = std::function<void(const std::string&)>;

  // An in-memory store that never touches disk (tests, bots).
  SettingsStore() = default;
  // A store kept in `folder`/settings.json; loads it now.
  explicit SettingsStore(std::filesystem::path folder, Warn warn = {});
  ~SettingsStore();

  // The default folder: $XDG_DATA_HOME/fireworks, else ~/.local/share/fireworks.
  static std::filesystem::path defaultFolder();

  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Writes the file if anything changed; false (with a warning) on failure.
  bool save();
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  void load();
  void warn(const std::string& text) const;

  std::filesystem::path file_;
  Warn warn_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace fw
