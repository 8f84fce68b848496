// Test helper: a throwaway redis-server on a free loopback port, nothing
// kept on disk, for tests of the shared room directory. Killed with the
// helper.
#pragma once

#include "tests/service/ChildProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <memory>
#include <string>

namespace fw::service::testing {

inline int freeTcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

class RedisProcess {
 public:
  RedisProcess() : port_(freeTcpPort()), process_(std::make_unique<ChildProcess>(args(port_))) {
    ready_ = !process_->waitForLine("Ready to accept connections").empty();
  }
  bool ready() const { return ready_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  // Gone at once, as a crash or a lost network would leave it.
  void kill() {
    process_->signal(SIGKILL);
    process_->wait();
  }

 private:
  static std::vector<std::string> args(int port) {
    return {FW_REDIS_SERVER_BINARY, "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "",
            "--appendonly", "no"};
  }
  int port_;
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

}  // namespace fw::service::testing
