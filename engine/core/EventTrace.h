/*
 * The event trace: one JSON object per line, for play tests, bots and people
 * reading what a headless run did:
 *   {"frame":12,"t":0.2,"ev":"created","id":7,"name":"Bomb(Clone)",...}
 * Layers emit their own events with `emit`; nothing is formatted when no file
 * or listener is attached.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fw {

class EventTrace {
 public:
  using Fields = nlohmann::ordered_json;
  using Listener = std::function<void(const Fields& line)>;

  // Starts writing to `path` (truncates). Returns false with `error` set when
  // the file cannot be opened.
  bool open(const std::string& path, std::string& error);
  void close();

  bool enabled() const { return file_.is_open() || !listeners_.empty(); }

  // Adds frame, time and event name in front of `fields` (a JSON object).
  void emit(const std::string& event, Fields fields = Fields::object());

  // Listeners see every line; tests use them to check what happened.
  int addListener(Listener listener);
  void removeListener(int id);

  // Set by the world every frame.
  void setClock(uint64_t frame, double time) {
    frame_ = frame;
    time_ = time;
  }

 private:
  std::ofstream file_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  uint64_t frame_ = 0;
  double time_ = 0;
};

}  // namespace fw
