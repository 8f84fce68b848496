/*
 * Serialises values by appending bytes to the caller's buffer, lowest byte first. Composite
 * writers such as vec3 and value reduce to the u8, u16 and u32 primitives. Exceeding a limit only
 * sets failed_, and later writes still append, so callers must check failed() before using the
 * buffer.
 */
#include "service/protocol/ByteWriter.h"

#include "service/protocol/Limits.h"

#include <bit>
#include <cstring>

namespace fw::service {

void ByteWriter::u16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::u32(std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void ByteWriter::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }

void ByteWriter::str(const std::string& s, std::size_t maxBytes) {
  if (s.size() > maxBytes) {
    failed_ = true;
    return;
  }
  // The limit passed in must stay within 65535, or this cast would cut the length.
  u16(static_cast<std::uint16_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
}

void ByteWriter::vec3(const glm::vec3& v) {
  f32(v.x);
  f32(v.y);
  f32(v.z);
}

void ByteWriter::quat(const glm::quat& q) {
  f32(q.x);
  f32(q.y);
  f32(q.z);
  f32(q.w);
}

void ByteWriter::value(const Value& v) {
  // The tag is the variant's index, so reordering Value's alternatives changes the wire format.
  u8(static_cast<std::uint8_t>(v.index()));
  std::visit(
      [this](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>)
          boolean(x);
        else if constexpr (std::is_same_v<T, std::int32_t>)
          i32(x);
        else if constexpr (std::is_same_v<T, float>)
          f32(x);
        else if constexpr (std::is_same_v<T, std::string>)
          str(x, limits::kMaxStringArg);
        else if constexpr (std::is_same_v<T, glm::vec3>)
          vec3(x);
        else if constexpr (std::is_same_v<T, glm::quat>)
          quat(x);
        else
          i32(x.actorNumber);
      },
      v);
}

void ByteWriter::values(const ValueList& list, std::size_t maxCount) {
  if (list.size() > maxCount) {
    failed_ = true;
    return;
  }
  // The count is one byte here, not two as in list(), so maxCount must not exceed 255; kMaxArgs is
  // 16.
  u8(static_cast<std::uint8_t>(list.size()));
  for (const Value& v : list) value(v);
}

}  // namespace fw::service
