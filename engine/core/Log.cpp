/*
 * Hands each log line to stderr, the event trace and the sinks, in that order. The level filter
 * applies to stderr alone. The free functions route to the current world's log, or straight to
 * stderr without a filter when there is none.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"

namespace fw {

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::write(LogLevel level, const std::string& text) {
  if (stderrOn_ && level >= stderrLevel_) {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
  }
  if (trace_) trace_->emit("log", {{"level", logLevelName(level)}, {"text", text}});
  const LogLine line{level, text};
  // Iterates over a copy, so a sink may add or remove sinks while it runs; the change counts from
  // the next write.
  const auto sinks = sinks_;
  for (const auto& [id, sink] : sinks) sink(line);
}

int Log::addSink(Sink sink) {
  sinks_.emplace_back(nextSink_, std::move(sink));
  // Ids count up and are not reused, so a stale id removes nothing.
  return nextSink_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& p) { return p.first == id; });
}

// The sink holds this capture's address, so the log must outlive the capture, whose destructor
// unregisters it.
LogCapture::LogCapture(Log& log) : log_(log), id_(log.addSink([this](const LogLine& l) { lines_.push_back(l); })) {}

LogCapture::~LogCapture() { log_.removeSink(id_); }

int LogCapture::count(const std::string& text) const {
  return int(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::contains(const std::string& fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

static void writeCurrent(LogLevel level, const std::string& text) {
  if (World* w = World::currentOrNull()) {
    w->log().write(level, text);
  } else {
    std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
  }
}

void logInfo(const std::string& text) { writeCurrent(LogLevel::Info, text); }
void logWarning(const std::string& text) { writeCurrent(LogLevel::Warning, text); }
void logError(const std::string& text) { writeCurrent(LogLevel::Error, text); }

}  // namespace fw
