/*
 * Builds one ordered JSON line per event and hands it first to the open file, then to the
 * listeners. Either may be absent, and with neither an event is dropped at once.
 */
#include "engine/core/EventTrace.h"

#include <algorithm>
#include <cmath>

namespace fw {

bool EventTrace::open(const std::string& path, std::string& error) {
  // Opening a stream that is already open fails, so the previous file is closed first.
  file_.close();
  file_.open(path, std::ios::out | std::ios::trunc);
  if (!file_) {
    error = "cannot write the trace file " + path;
    return false;
  }
  return true;
}

void EventTrace::close() { file_.close(); }

void EventTrace::emit(const std::string& event, Fields fields) {
  if (!enabled()) return;
  Fields line = Fields::object();
  line["frame"] = frame_;
  // Millisecond precision keeps lines short and comparable between runs.
  line["t"] = std::round(time_ * 1000.0) / 1000.0;
  line["ev"] = event;
  // A field named like one of the three above replaces its value but keeps its place.
  if (fields.is_object()) {
    for (auto& [k, v] : fields.items()) line[k] = std::move(v);
  }
  if (file_.is_open()) {
    // Invalid UTF-8 becomes a replacement character instead of throwing.
    file_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    file_.flush();
  }
  // Copy: a listener may remove itself.
  const auto listeners = listeners_;
  for (const auto& [id, fn] : listeners) fn(line);
}

int EventTrace::addListener(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void EventTrace::removeListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace fw
