// Test helper: a program run as a child process whose output the test reads
// line by line (fireworks-server, redis-server). Reading waits at most the
// given time, so a line that never comes fails the test instead of hanging
// it. The child is killed when the helper goes.
#pragma once

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

namespace fw::service::testing {

class ChildProcess {
 public:
  explicit ChildProcess(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line (with its line break), or empty once the output ends or
  // nothing came within the time.
  std::string readLine(double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end + 1);
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (fd_ < 0 || left.count() <= 0) return {};
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) {
        std::string rest = std::move(buffer_);
        buffer_.clear();
        close(fd_);
        fd_ = -1;
        return rest;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // Reads until a line holding `text`; that line, or empty if none came in time.
  std::string waitForLine(const std::string& text, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return {};
      std::string line = readLine(left);
      if (line.empty()) return {};
      if (line.find(text) != std::string::npos) return line;
    }
  }
  void signal(int sig) {
    if (pid_ > 0 && !exited_) ::kill(pid_, sig);
  }
  // Waits for the child to end; its exit code, or -1 when a signal ended it.
  int wait() {
    int status = 0;
    if (pid_ <= 0 || exited_) return -1;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Sends SIGTERM and returns the exit status and everything printed after.
  std::pair<int, std::string> stop() {
    signal(SIGTERM);
    std::string rest;
    for (std::string line = readLine(); !line.empty(); line = readLine()) rest += line;
    return {wait(), rest};
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
  std::string buffer_;
};

}  // namespace fw::service::testing
