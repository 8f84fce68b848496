// Bench helper: a fireworks-server child process on a free loopback port,
// optionally pinned to one core, with its CPU time and memory read from
// /proc. Its output is read on a thread so the stats lines never fill the
// pipe; lines() holds what it printed.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fw::service::bench {

class ServerChild {
 public:
  // core < 0: wherever the system puts it.
  ServerChild(const std::string& binary, const std::vector<std::string>& extra, int core = -1) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (core >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        sched_setaffinity(0, sizeof set, &set);
      }
      std::vector<std::string> args{binary, "--port", "0", "--bind", "127.0.0.1"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = fdopen(out[0], "r");
    char line[512];
    if (fgets(line, sizeof line, out_)) {
      const std::string s = line;
      const auto colon = s.rfind(':', s.find(" ("));
      if (colon != std::string::npos) port_ = std::atoi(s.c_str() + colon + 1);
    }
    reader_ = std::thread([this] {
      char l[512];
      while (fgets(l, sizeof l, out_)) {
        std::lock_guard lock(mutex_);
        lines_ += l;
      }
    });
  }
  ~ServerChild() {
    if (pid_ > 0 && !killed_) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) reader_.join();
    if (out_) fclose(out_);
  }
  ServerChild(const ServerChild&) = delete;
  ServerChild& operator=(const ServerChild&) = delete;

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Ends it at once, as a crash would.
  void killHard() {
    if (pid_ <= 0 || killed_) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    killed_ = true;
  }
  std::string lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Seconds of CPU (user + system) used so far.
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stoull(field);
      if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  long rssKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  int port_ = 0;
  bool killed_ = false;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string lines_;
};

}  // namespace fw::service::bench
