/*
 * The game's log: info, warning and error lines with the game's own texts.
 * Every line goes to stderr, to the world's event trace (event "log") and to
 * any attached sinks; tests attach a LogCapture.
 *
 *   logInfo("kode berhasil!!!");          // into the current world's log
 *   world.log().warning("no sound card");
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fw {

class EventTrace;

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  explicit Log(EventTrace* trace = nullptr) : trace_(trace) {}

  void info(const std::string& text) { write(LogLevel::Info, text); }
  void warning(const std::string& text) { write(LogLevel::Warning, text); }
  void error(const std::string& text) { write(LogLevel::Error, text); }
  void write(LogLevel level, const std::string& text);

  // Lines below this level are not printed to stderr (they still reach the
  // trace and the sinks). Headless runs default to warnings.
  void setStderrLevel(LogLevel level) { stderrLevel_ = level; }
  void setStderrEnabled(bool on) { stderrOn_ = on; }

  int addSink(Sink sink);
  void removeSink(int id);

 private:
  EventTrace* trace_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSink_ = 1;
  LogLevel stderrLevel_ = LogLevel::Info;
  bool stderrOn_ = true;
};

// Collects the lines written while it lives.
class LogCapture {
 public:
  explicit LogCapture(Log& log);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  int count(const std::string& text) const;
  bool contains(const std::string& fragment) const;
  void clear() { lines_.clear(); }

 private:
  Log& log_;
  int id_;
  std::vector<LogLine> lines_;
};

// Into the current world's log; to stderr when no world is current.
void logInfo(const std::string& text);
void logWarning(const std::string& text);
void logError(const std::string& text);

}  // namespace fw
