// The shared room directory kept in a Redis server, so several
// fireworks-server processes (on one machine or several) form one service.
//
// Each process keeps one key, "fireworks:rooms:<appId>:<address>", holding
// its public address and its rooms, written with a time to live and
// refreshed well within it: a process that dies drops out of everyone's
// lists once its key expires. Every process reads the others' keys a few
// times a second. All of it happens on a thread of its own; publish() and
// remoteRooms() only swap snapshots under a lock, so the relay never waits on
// the network. When Redis cannot be reached the directory says so in the
// log, keeps retrying, and the server goes on serving its own rooms; the
// others' rooms leave its lists once they would have expired.
#pragma once

#include "service/server/RoomDirectory.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct redisContext;

namespace fw::service {

struct RedisDirectoryOptions {
  std::string url;      // redis://HOST[:PORT]
  std::string appId = "fireworks";
  std::string address;  // where clients reach this process, "host:port"
  double timeToLive = 3.0;      // seconds a process's rooms outlive its last word
  double refreshInterval = 1.0;
  double readInterval = 0.5;
  std::function<void(const std::string&)> log;  // called on the directory's thread
};

class RedisDirectory : public RoomDirectory {
 public:
  // Null with a reason when the URL or the address is unusable; a Redis
  // server that does not answer yet is not an error.
  static std::unique_ptr<RedisDirectory> start(RedisDirectoryOptions options, std::string* error);
  // Stops the thread and takes this process's rooms out of the directory.
  ~RedisDirectory() override;

  void publish(std::vector<DirectoryRoom> rooms) override;
  std::uint64_t generation() const override { return generation_.load(std::memory_order_acquire); }
  std::vector<DirectoryRoom> remoteRooms() const override;
  bool reachable() const { return reachable_.load(std::memory_order_acquire); }

  // The value one process keeps under its key, and back; entries that do not
  // parse are left out, so one bad writer cannot break the others' lists.
  static std::string encode(const std::string& address, const std::vector<DirectoryRoom>& rooms);
  static std::vector<DirectoryRoom> decode(const std::string& value);

 private:
  explicit RedisDirectory(RedisDirectoryOptions options);
  void run();
  bool connect();
  void disconnect(const std::string& why);
  bool write();
  bool read();
  void forgetRemote();

  RedisDirectoryOptions options_;
  std::string host_;
  int port_ = 6379;
  std::string key_;
  std::string pattern_;
  redisContext* context_ = nullptr;  // the thread's alone

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool dirty_ = true;
  std::vector<DirectoryRoom> local_;
  std::vector<DirectoryRoom> remote_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<bool> reachable_{false};

  std::map<std::string, std::string> lastValues_;  // the thread's: key -> value as last read
  double lastRead_ = 0;
  bool everConnected_ = false;
  bool saidUnreachable_ = false;
  std::thread thread_;
};

}  // namespace fw::service
