#include "service/server/OperatorConsole.h"

#include "service/protocol/CleanText.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace fw::service {
namespace {
// Raw bytes kept of one line: room for a cut line's multibyte characters and
// the control characters cleaning removes, never more however long it goes.
constexpr std::size_t kRawPerCleanByte = 4;
// One poll() takes at most this much, so a flood on the input cannot hold
// the server's loop up.
constexpr std::size_t kMaxBytesPerPoll = 16 * 1024;
}  // namespace

OperatorConsole::OperatorConsole(int fd, std::size_t maxLineBytes) : fd_(fd), maxLineBytes_(maxLineBytes) {
  if (fd_ < 0) closed_ = true;
  terminal_ = !closed_ && ::isatty(fd_);
}

void OperatorConsole::endLine(std::vector<std::string>& lines) {
  std::string text = cleanText(line_, maxLineBytes_);
  if (!text.empty()) lines.push_back(std::move(text));
  line_.clear();
}

std::vector<std::string> OperatorConsole::poll() {
  std::vector<std::string> lines;
  // A background job that reads its terminal is stopped (SIGTTIN).
  if (terminal_ && ::tcgetpgrp(fd_) != ::getpgrp()) return lines;
  std::size_t taken = 0;
  while (!closed_ && taken < kMaxBytesPerPoll) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (p.revents & POLLNVAL)) {
      closed_ = true;
      break;
    }
    // POLLHUP with nothing left to read ends in read() returning 0 below.
    if (ready == 0 || !(p.revents & (POLLIN | POLLHUP | POLLERR))) break;
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      closed_ = true;
      break;
    }
    taken += static_cast<std::size_t>(n);
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\n') {
        if (!overlong_) endLine(lines);
        overlong_ = false;
        line_.clear();
        continue;
      }
      if (overlong_) continue;
      line_ += c;
      if (line_.size() >= maxLineBytes_ * kRawPerCleanByte) {
        // Cut here; what follows up to the newline is not read into memory.
        endLine(lines);
        overlong_ = true;
      }
    }
  }
  if (closed_ && !line_.empty() && !overlong_) endLine(lines);
  return lines;
}

}  // namespace fw::service
