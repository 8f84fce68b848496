// Test helper: fireworks-server as a child process on a free loopback port.
#pragma once

#include "tests/service/ChildProcess.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace fw::service::testing {

// fireworks-server on a free loopback port, with extra options; port() is
// where it listens, 0 if it did not say.
class ServerProcess : public ChildProcess {
 public:
  explicit ServerProcess(const std::vector<std::string>& extra = {}) : ChildProcess(argsWith(extra)) {
    const std::string first = readLine();
    const auto colon = first.rfind(':', first.find(" ("));
    if (colon != std::string::npos) port_ = std::atoi(first.c_str() + colon + 1);
  }
  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  static std::vector<std::string> argsWith(const std::vector<std::string>& extra) {
    std::vector<std::string> args{FW_SERVER_BINARY, "--port", "0", "--bind", "127.0.0.1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  int port_ = 0;
};

}  // namespace fw::service::testing
