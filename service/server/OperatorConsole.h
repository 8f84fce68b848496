// Lines an operator types to a running server, read from a file descriptor
// (fireworks-server's standard input) without ever blocking its loop.
//
//   OperatorConsole console(STDIN_FILENO, limits::kMaxAnnouncement);
//   while (serving) {
//     for (const std::string& line : console.poll()) server.announce(line);
//     ...
//   }
//
// poll() reads what is there and returns the lines completed so far,
// cleaned (cleanText) and cut to maxLineBytes; the rest of a longer line is
// skipped up to its newline, and lines empty once cleaned are left out. At
// end of input (nothing attached, as under systemd, or the other end closed)
// or on a read error the console falls silent for good: poll() returns at
// once without touching the descriptor again, so the server goes on serving
// and never spins on it. A last line without a newline still counts. A
// terminal is read only while the server is its foreground job, so a
// server started with `&` is never stopped for reading it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw::service {

class OperatorConsole {
 public:
  OperatorConsole(int fd, std::size_t maxLineBytes);

  std::vector<std::string> poll();
  // True once the input has ended (or failed).
  bool closed() const { return closed_; }

 private:
  void endLine(std::vector<std::string>& lines);

  int fd_;
  std::size_t maxLineBytes_;
  bool terminal_ = false;
  bool closed_ = false;
  std::string line_;       // raw bytes of the line being read
  bool overlong_ = false;  // the line being read was cut; skip to its newline
};

}  // namespace fw::service
