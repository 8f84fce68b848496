// Writes protocol fields into a byte buffer (little-endian, length-prefixed
// strings). Shares its field vocabulary with ByteReader so one field list per
// message describes both directions. A value over its limit marks the writer
// failed instead of producing a message the peer would refuse.
#pragma once

#include "service/protocol/Value.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fw::service {

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v);
  void boolean(bool v) { u8(v ? 1 : 0); }
  void str(const std::string& s, std::size_t maxBytes);
  void vec3(const glm::vec3& v);
  void quat(const glm::quat& q);
  void value(const Value& v);
  void values(const ValueList& list, std::size_t maxCount);

  // Writes a count and then each element through fn(writer, element).
  // minElementBytes only matters when reading; it is taken here so one field
  // list serves both directions.
  template <class T, class Fn>
  void list(const std::vector<T>& items, std::size_t maxCount, std::size_t /*minElementBytes*/, Fn&& fn) {
    if (items.size() > maxCount) {
      failed_ = true;
      return;
    }
    u16(static_cast<std::uint16_t>(items.size()));
    for (const T& item : items) fn(*this, item);
  }

  bool failed() const { return failed_; }

 private:
  std::vector<std::uint8_t>& out_;
  bool failed_ = false;
};

}  // namespace fw::service
