// Test helper: the real programs run as child processes, with their output
// in a file and their event traces read back line by line.
//
// The waits only guard against a hang; what passes or fails is what the
// traces and exit codes say, never how long something took.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fw::testing {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Lines = std::vector<Json>;

constexpr double kGuardSeconds = 90;

inline std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Polls until `done` holds; false when the guard ran out first.
inline bool waitUntil(const std::function<bool()>& done, double seconds = kGuardSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A program run with its stdout and stderr in one file; killed if the test
// leaves it running. Its standard input is empty (/dev/null), or with
// Input::Pipe a pipe the test writes to (type, endInput).
class Program {
 public:
  enum class Input { None, Pipe };

  Program(const std::string& binary, const std::vector<std::string>& args, fs::path output, Input input = Input::None)
      : output_(std::move(output)) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    int in[2] = {-1, -1};
    // Close-on-exec, so programs started later do not hold the write end open.
    if (input == Input::Pipe && ::pipe2(in, O_CLOEXEC) != 0) in[0] = in[1] = -1;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::close(fd);
      const int stdinFd = in[0] >= 0 ? in[0] : ::open("/dev/null", O_RDONLY);
      ::dup2(stdinFd, STDIN_FILENO);
      ::close(stdinFd);
      if (in[1] >= 0) ::close(in[1]);
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(binary.c_str(), raw.data());
      ::_exit(127);
    }
    if (in[0] >= 0) ::close(in[0]);
    input_ = in[1];
  }
  ~Program() {
    endInput();
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !exited_;
  }
  // The exit code; -1 when it had to be killed.
  int waitForExit(double seconds = kGuardSeconds) {
    if (!waitUntil([this] { return !running(); }, seconds)) return -1;
    return code_;
  }
  int stop() {
    if (running()) ::kill(pid_, SIGTERM);
    return waitForExit();
  }
  std::string output() const { return slurp(output_); }

  // Writes to the program's standard input (Input::Pipe); false when it cannot.
  bool type(const std::string& bytes) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that has gone fails the write instead
    return input_ >= 0 && ::write(input_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  void endInput() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
  }

 private:
  fs::path output_;
  int input_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  int code_ = -1;
};

// The complete lines of a trace written so far.
inline Lines readTrace(const fs::path& file) {
  Lines lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // a line still being written
    lines.push_back(Json::parse(line));
  }
  return lines;
}

inline bool isService(const Json& l, const char* event) { return l["ev"] == "service" && l["event"] == event; }

inline int find(const Lines& t, const std::function<bool(const Json&)>& match, int from = 0) {
  for (size_t i = size_t(std::max(from, 0)); i < t.size(); ++i)
    if (match(t[i])) return int(i);
  return -1;
}

inline std::string errorsIn(const Lines& t) {
  std::string errors;
  for (const Json& l : t)
    if (l["ev"] == "log" && l["level"] == "error") errors += l["text"].get<std::string>() + "\n";
  return errors;
}

// fireworks-server on a port it picks itself, with `config` (JSON, optional)
// as its configuration file in `dir` and `extra` options; returns
// "127.0.0.1:PORT", empty when it did not start. `name` names its files in
// `dir`, for several servers.
inline std::string startRoomServer(const fs::path& dir, std::unique_ptr<Program>& server,
                                   const std::string& config = "", const std::vector<std::string>& extra = {},
                                   const std::string& name = "server", Program::Input input = Program::Input::None) {
  std::vector<std::string> args{"--port", "0", "--bind", "127.0.0.1"};
  if (!config.empty()) {
    std::ofstream(dir / (name + ".json")) << config;
    args.insert(args.end(), {"--config", (dir / (name + ".json")).string()});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  server = std::make_unique<Program>(FW_SERVER_PROGRAM, args, dir / (name + ".out"), input);
  std::string address;
  waitUntil(
      [&] {
        const std::string out = server->output();
        const size_t at = out.find("listening on ");
        const size_t end = out.find(" (", at);
        if (at == std::string::npos || end == std::string::npos) return !server->running();
        address = out.substr(at + 13, end - at - 13);
        return true;
      },
      30);
  return address;
}

}  // namespace fw::testing
