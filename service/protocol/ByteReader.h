// Reads protocol fields from untrusted bytes.
//
// Every read is checked: running past the end, a string over its limit or
// not valid UTF-8 (or holding control characters), a non-finite float, a
// bool other than 0/1, an unknown value tag or a count above its limit marks
// the reader failed; later reads then do nothing. Callers test failed() once
// at the end, so a message is either decoded whole or dropped.
#pragma once

#include "service/protocol/Value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fw::service {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}

  void u8(std::uint8_t& v);
  void u16(std::uint16_t& v);
  void u32(std::uint32_t& v);
  void i16(std::int16_t& v);
  void i32(std::int32_t& v);
  void f32(float& v);
  void boolean(bool& v);
  void str(std::string& s, std::size_t maxBytes);
  void vec3(glm::vec3& v);
  void quat(glm::quat& q);
  void value(Value& v);
  void values(ValueList& list, std::size_t maxCount);

  // Reads a count (refused above maxCount or above what the remaining bytes
  // could hold at minElementBytes each) and then each element through
  // fn(reader, element).
  template <class T, class Fn>
  void list(std::vector<T>& items, std::size_t maxCount, std::size_t minElementBytes, Fn&& fn) {
    std::uint16_t count = 0;
    u16(count);
    if (failed_) return;
    if (count > maxCount || count * minElementBytes > remaining()) {
      failed_ = true;
      return;
    }
    items.clear();
    items.resize(count);
    for (T& item : items) {
      fn(*this, item);
      if (failed_) return;
    }
  }

  std::size_t remaining() const { return in_.size() - pos_; }
  bool failed() const { return failed_; }
  // True when everything was read and nothing was left over.
  bool complete() const { return !failed_ && pos_ == in_.size(); }

 private:
  bool take(std::size_t n);

  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// True when s is well-formed UTF-8 without C0 control characters or DEL.
bool isCleanUtf8(std::string_view s);

}  // namespace fw::service
